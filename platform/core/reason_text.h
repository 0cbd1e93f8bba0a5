// The reasons that the streams, the system and the image library give, in the user's language.
#pragma once
#include <QString>

// Every reason raised below the application is written in German and English where it is
// raised; the application says once, from its language, which one the user reads. Until it
// does, reasons read English. Safe to read from any thread.
void SetReasonsInGerman(bool german);
bool ReasonsInGerman();

// The text of the reasons' language; both texts are UTF-8.
QString ReasonText(const char* german, const char* english);

// A system error code (errno) in words of the reasons' language: the codes a user can act
// on have their own texts, any other gives the system's text with its number.
QString SystemErrorText(int err);

// The scanner library's and its backends' own texts (option titles and descriptions,
// status messages) in the program's language, from the translations they ship.
#pragma once

#include <QString>

// German: the translation the installed catalog of the backends' text domain holds, else
// the text as it is; any other language: the text as it is (the backends write English).
// The program's language decides, not the user's locale.
QString SaneText(const QString& text, bool german);

// The option file: its name, its fixed part and strings, and the first-start defaults.
#pragma once
#include "app/options/options.h"

#include <QString>

class TStream;

// The option file: 51 fixed blocks (2379 bytes), then 25 strings, in the data
// directory. Its name is matched without regard to case; an existing file keeps its
// spelling, a new one is "Kandrivel.cgf".
constexpr int OptionFixedSize = 2379;
constexpr int OptionStringCount = 25;
QString OptionFileName();

// The settings of a first start, in the language of FirstStartLanguage (helpDirectory
// is the program's directory by default).
toptions DefaultOptions(const QString& helpDirectory = QString());
bool EnglishHelpPresent(const QString& helpDirectory = QString());
// The language without an option file: the user's locale, else the help-page rule.
uint8_t FirstStartLanguage(const QString& helpDirectory = QString());

// What reading the option file found.
struct TOptionFileRead {
    bool damaged = false;  // cut, longer than it should be, or a field out of its range
    // What of a damaged file took its defaults: nothing (it only held more after its end),
    // the fields it cut or held out of range, or all of it (nothing could be read).
    enum class TDefaults { None, Some, All } defaults = TDefaults::None;
    QString keptAs;  // where the damaged file was kept (empty when it could not be)
};

// Reads the option file into o, or gives the defaults when there is none. A damaged
// file never stops start-up: a field read in full (with the whole block it belongs to)
// that lies in its range takes the file's value, every other field its default; a
// block the file cuts takes its defaults whole. A damaged file is copied beside itself (".bak") so that the close
// does not overwrite it unseen. The catalog font name and the batch dialog block take
// their defaults at every start. Sets the program's language from the result.
TOptionFileRead readOptionFile(toptions& o, const QString& helpDirectory = QString());
// Writes the option file through a temporary file renamed over the old one.
void writeOptionFile(const toptions& o);

// The same on streams, for the file routines and for tests.
// False when the stream is cut before the end of the strings, holds more after them, or
// holds a string that the writer never gives (that one keeps its default). A control
// character in a string is written as the byte 0xFF and the character + 0x40. partsRead,
// when given, counts the blocks and strings read whole.
bool ReadOptions(toptions& o, TStream& s, int* partsRead = nullptr);  // o holds the defaults on entry
// Gives every field outside its range the value it has in defaults; true when any was.
bool ResetInvalidOptions(toptions& o, const toptions& defaults);
void WriteOptions(const toptions& o, TStream& s);
// Puts every coded field into its range.
void ClampOptions(toptions& o);
// The slide-show block's part of it: sizes and counts the player computes with are
// held to what the options dialog can set.
void ClampSlideShowOptions(tslideshowoptions& o);

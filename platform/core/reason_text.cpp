// The reasons' language and the texts of the system's error codes.

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/reason_text.h"

namespace {

std::atomic<bool> g_german{false};

struct TErrnoText {
    int code;
    const char* german;
    const char* english;
};

const TErrnoText errnoTexts[] = {
    {EACCES, "Zugriff verweigert.", "Permission denied."},
    {EPERM, "Der Vorgang ist nicht erlaubt.", "Operation not permitted."},
    {EROFS, "Das Dateisystem ist schreibgeschützt.", "The file system is read-only."},
    {ENOENT, "Die Datei oder der Ordner existiert nicht.", "No such file or folder."},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner.", "A part of the path is not a folder."},
    {EISDIR, "Der Name bezeichnet einen Ordner.", "The name is a folder."},
    {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei.", "No space left on the disk."},
    {EDQUOT, "Das Speicherkontingent ist erschöpft.", "The disk quota is exhausted."},
    {EFBIG, "Die Datei ist zu groß.", "The file is too large."},
    {ENAMETOOLONG, "Der Dateiname ist zu lang.", "The file name is too long."},
    {EEXIST, "Die Datei existiert bereits.", "The file already exists."},
    {EBUSY, "Die Datei wird gerade benutzt.", "The file is in use."},
    {ETXTBSY, "Die Datei wird gerade benutzt.", "The file is in use."},
    {EMFILE, "Es sind zu viele Dateien geöffnet.", "Too many files are open."},
    {ENFILE, "Es sind zu viele Dateien geöffnet.", "Too many files are open."},
    {EIO, "Ein- oder Ausgabefehler des Datenträgers.", "Input/output error of the disk."},
    {ELOOP, "Der Pfad enthält zu viele symbolische Verknüpfungen.", "The path holds too many symbolic links."},
    {EXDEV, "Die Datei liegt auf einem anderen Datenträger.", "The file lies on another disk."},
    {EBADF, "Die Datei ist nicht geöffnet.", "The file is not open."},
    {EINVAL, "Ungültiges Argument.", "Invalid argument."},
    {ENOMEM, "Nicht genug Speicher.", "Out of memory."},
};

}  // namespace

void SetReasonsInGerman(bool german) { g_german.store(german, std::memory_order_relaxed); }

bool ReasonsInGerman() { return g_german.load(std::memory_order_relaxed); }

QString ReasonText(const char* german, const char* english)
{
    return QString::fromUtf8(ReasonsInGerman() ? german : english);
}

QString SystemErrorText(int err)
{
    for (const TErrnoText& t : errnoTexts)
        if (t.code == err)
            return ReasonText(t.german, t.english);
    return ReasonText("Systemfehler %1 (%2).", "System error %1 (%2).")
        .arg(err)
        .arg(QString::fromLocal8Bit(std::strerror(err)));
}

// Desktop entries, mimeapps.list and the MIME package behind file-type bindings.
#include "platform/system/xdg_file_types.h"

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kDefaultSection = QStringLiteral("[Default Applications]");

QString envDir(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    // Relative values are not allowed for these variables; they are ignored.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + fallback;
}

QStringList readLines(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return {};
    return QString::fromUtf8(ReadWholeFile(fileName)).split(QLatin1Char('\n'));
}

void writeLines(const QString& fileName, QStringList lines)
{
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    WriteFileSafely(fileName, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// Escapes a value of a desktop entry: Exec quoting first, then the general escapes.
// A path without reserved characters stays bare, as simpler readers of Exec expect.
QString execQuote(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool plain = !path.isEmpty();
    for (QChar c : path)
        if (reserved.contains(c))
            plain = false;
    QString q;
    if (plain) {
        q = path;
        q.replace(QLatin1Char('%'), QStringLiteral("%%"));
        return q;
    }
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    q = QLatin1Char('"') + q + QLatin1Char('"');
    q.replace(QLatin1Char('%'), QStringLiteral("%%"));
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return q;
}

void writeDesktopFile(const QString& programPath, const QStringList& mimeTypes)
{
    QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Kandrivel"),
        QStringLiteral("GenericName=Image Viewer"),
        QStringLiteral("GenericName[de]=Bildbetrachter"),
        QStringLiteral("Comment=View and edit raster images"),
        QStringLiteral("Comment[de]=Rasterbilder ansehen und bearbeiten"),
        QStringLiteral("Exec=") + execQuote(programPath) + QStringLiteral(" %f"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Graphics;RasterGraphics;Viewer;"),
        QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QLatin1Char(';'),
    };
    writeLines(XdgDesktopFileName(), lines);
}

// Rewrites only the type list of the existing entry.
void writeDesktopMimeTypes(const QStringList& mimeTypes)
{
    QStringList lines = readLines(XdgDesktopFileName());
    for (QString& l : lines)
        if (l.startsWith(QLatin1String("MimeType=")))
            l = QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QLatin1Char(';');
    writeLines(XdgDesktopFileName(), lines);
}

void updateMimeDatabase()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {QDir(XdgDataHome()).filePath(QStringLiteral("mime"))});
    p.waitForFinished(60000);
}

void writeCatalogPackage(const QString& description)
{
    QString comment = description.toHtmlEscaped();
    const QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"),
        QStringLiteral("  <mime-type type=\"") + XdgCatalogMimeType() + QStringLiteral("\">"),
        QStringLiteral("    <comment>") + comment + QStringLiteral("</comment>"),
        QStringLiteral("    <glob pattern=\"*.pca\"/>"),
        QStringLiteral("  </mime-type>"),
        QStringLiteral("</mime-info>"),
    };
    writeLines(XdgCatalogPackageFileName(), lines);
    updateMimeDatabase();
}

// The entries of a type in mimeapps.list's default section; -1 when absent.
int findDefaultLine(const QStringList& lines, const QString& mimeType, int* sectionLine)
{
    *sectionLine = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            inSection = t == kDefaultSection;
            if (inSection)
                *sectionLine = i;
            continue;
        }
        if (inSection && t.section(QLatin1Char('='), 0, 0).trimmed() == mimeType && t.contains(QLatin1Char('=')))
            return i;
    }
    return -1;
}

QStringList entriesOf(const QString& line)
{
    return line.section(QLatin1Char('='), 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Writes a type's default line: over its old one, else first in the default section, else
// in a new section at the end.
void putDefaultLine(QStringList& lines, int at, int section, const QString& line)
{
    if (at >= 0) {
        lines[at] = line;
    } else if (section >= 0) {
        lines.insert(section + 1, line);
    } else {
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(kDefaultSection);
        lines.append(line);
    }
}

// The absolute entries of a list of folders in the environment, else the fallback.
QStringList envDirs(const char* name, const QStringList& fallback)
{
    QStringList dirs;
    for (const QString& d : qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            dirs.append(d);
    return dirs.isEmpty() ? fallback : dirs;
}

QStringList dataDirs()
{
    return QStringList{XdgDataHome()} +
           envDirs("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

// The mimeapps.list files in the order the desktop reads them: the user's settings, the
// system's, then the older places under the data folders; in each folder first the lists
// of the desktops named by XDG_CURRENT_DESKTOP, then the common one.
QStringList mimeAppsListsIn(const QStringList& folders)
{
    QStringList prefixes;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        prefixes.append(desktop.toLower() + QLatin1Char('-'));
    prefixes.append(QString());
    QStringList files;
    for (const QString& folder : folders)
        for (const QString& prefix : prefixes)
            files.append(folder + QLatin1Char('/') + prefix + QStringLiteral("mimeapps.list"));
    return files;
}

QStringList mimeAppsLists()
{
    QStringList folders = QStringList{XdgConfigHome()} + envDirs("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    for (const QString& d : dataDirs())
        folders.append(d + QStringLiteral("/applications"));
    return mimeAppsListsIn(folders);
}

// The lists the user's own settings hold, which the program may change.
QStringList userMimeAppsLists() { return mimeAppsListsIn({XdgConfigHome()}); }

// A desktop entry counts when its file is installed in a data folder; a "-" of its id
// may stand for a sub-folder ("vendor-viewer.desktop" in vendor/viewer.desktop).
bool desktopInstalled(const QString& id)
{
    if (id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return false;
    for (const QString& d : dataDirs()) {
        const QString apps = d + QStringLiteral("/applications/");
        QString path = id;
        if (QFileInfo(apps + path).isFile())
            return true;
        for (qsizetype i = path.indexOf(QLatin1Char('-')); i >= 0; i = path.indexOf(QLatin1Char('-'), i + 1)) {
            path[i] = QLatin1Char('/');
            if (QFileInfo(apps + path).isFile())
                return true;
        }
    }
    return false;
}

// Lists of others are read, never written: one too large or unreadable is passed over.
QStringList readOthersList(const QString& fileName)
{
    constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > kMaxListBytes)
        return {};
    try {
        return readLines(fileName);
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace

QString XdgDesktopId() { return QStringLiteral("kandrivel.desktop"); }
QString XdgDataHome() { return envDir("XDG_DATA_HOME", QStringLiteral("/.local/share")); }
QString XdgConfigHome() { return envDir("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
QString XdgDesktopFileName() { return XdgDataHome() + QStringLiteral("/applications/") + XdgDesktopId(); }
QString XdgMimeAppsFileName() { return XdgConfigHome() + QStringLiteral("/mimeapps.list"); }
QString XdgCatalogPackageFileName() { return XdgDataHome() + QStringLiteral("/mime/packages/kandrivel-catalog.xml"); }
QString XdgCatalogMimeType() { return QStringLiteral("application/x-kandrivel-catalog"); }

QStringList XdgDesktopMimeTypes()
{
    for (const QString& l : readLines(XdgDesktopFileName()))
        if (l.startsWith(QLatin1String("MimeType=")))
            return l.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

void XdgRegisterMimeType(const QString& mimeType, const QString& programPath, const QString& description)
{
    if (mimeType.isEmpty())
        return;
    QStringList types = XdgDesktopMimeTypes();
    if (!types.contains(mimeType))
        types.append(mimeType);
    writeDesktopFile(programPath, types);

    // The common list names the program first; a list of the desktop's own, which the
    // desktop reads before it, does so too where it names a program for the type.
    for (const QString& file : userMimeAppsLists()) {
        const bool common = file == XdgMimeAppsFileName();
        QStringList lines = common ? readLines(file) : readOthersList(file);
        int section = -1;
        const int at = findDefaultLine(lines, mimeType, &section);
        if (at < 0 && !common)
            continue;
        QStringList entries = at >= 0 ? entriesOf(lines[at]) : QStringList();
        entries.removeAll(XdgDesktopId());
        entries.prepend(XdgDesktopId());
        const QString line = mimeType + QLatin1Char('=') + entries.join(QLatin1Char(';')) + QLatin1Char(';');
        putDefaultLine(lines, at, section, line);
        writeLines(file, lines);
    }

    if (mimeType == XdgCatalogMimeType())
        writeCatalogPackage(description);
}


void XdgUnregisterMimeType(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return;
    // Each of the user's own lists (the desktop's and the common one) that makes the
    // program the default loses its entry; another program that took the type over keeps it.
    for (const QString& file : userMimeAppsLists()) {
        QStringList lines = readOthersList(file);
        int section = -1;
        const int at = findDefaultLine(lines, mimeType, &section);
        if (at < 0)
            continue;
        QStringList entries = entriesOf(lines[at]);
        const auto first = std::find_if(entries.begin(), entries.end(), desktopInstalled);
        if (first == entries.end() || *first != XdgDesktopId())
            continue;
        entries.removeAll(XdgDesktopId());
        if (entries.isEmpty())
            lines.removeAt(at);
        else
            lines[at] = mimeType + QLatin1Char('=') + entries.join(QLatin1Char(';')) + QLatin1Char(';');
        writeLines(file, lines);
    }

    QStringList types = XdgDesktopMimeTypes();
    if (types.removeAll(mimeType) > 0) {
        if (types.isEmpty())
            QFile::remove(XdgDesktopFileName());
        else
            writeDesktopMimeTypes(types);
    }

    if (mimeType == XdgCatalogMimeType() && QFileInfo(XdgCatalogPackageFileName()).isFile()) {
        QFile::remove(XdgCatalogPackageFileName());
        updateMimeDatabase();
    }
}

QString XdgDefaultFor(const QString& mimeType)
{
    for (const QString& file : mimeAppsLists()) {
        const QStringList lines = readOthersList(file);
        int section = -1;
        const int at = findDefaultLine(lines, mimeType, &section);
        if (at < 0)
            continue;
        for (const QString& id : entriesOf(lines[at]))
            if (desktopInstalled(id))
                return id;
    }
    return QString();
}

bool XdgIsDefaultFor(const QString& mimeType)
{
    return !mimeType.isEmpty() && XdgDefaultFor(mimeType) == XdgDesktopId();
}

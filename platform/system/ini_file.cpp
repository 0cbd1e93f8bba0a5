// Ini files and the registry-backed settings file: sections, values and saving.
#include "platform/system/ini_file.h"

#include "platform/core/data_directory.h"
#include "platform/core/number_format.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"
#include "platform/core/text_bytes.h"
#include "platform/system/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>

namespace {

// Integers read as the platform's StrToInt reads them (decimal, $ or 0x hex), held to int.
bool parseInteger(const QString& text, int& out)
{
    long long v = 0;
    if (!TryStrToInt(text, v) || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// A value must stay on its line, or it would turn into further lines on reading.
QString oneLine(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

}  // namespace

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int def)
{
    int v = def;
    return parseInteger(ReadString(section, ident, QString()), v) ? v : def;
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool def)
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- ini file ------------------------------------------------------------------------

struct TIniFile::Line {
    enum Kind { Other, Section, Value } kind = Other;
    QString text;  // the line as read or written
    QString name;  // section or value name
    QString value;
    QByteArray bytes;  // the line's own bytes, as read or as written
    QByteArray end;    // its line end as read ("\r\n", "\n", or none at the end of the file)
};

QByteArray TIniFile::encode(const QString& text) const
{
    // A file another program wrote in Latin-1 gets its new lines in Latin-1 where they fit.
    if (latin1_ && QString::fromLatin1(text.toLatin1()) == text)
        return text.toLatin1();
    return text.toUtf8();
}

TIniFile::TIniFile(const QString& fileName) : TCustomIniFile(fileName)
{
    const QFileInfo info(fileName);
    path_ = info.isRelative() ? QDir(DataDirectory()).filePath(fileName) : fileName;
    const QFileInfo file(path_);
    if (!file.exists())
        return;
    if (!file.isFile()) {
        loadError_ = ReasonText("\"%1\" ist keine Datei", "\"%1\" is not a file").arg(path_);
        return;
    }
    if (file.size() > kMaxFileSize) {
        loadError_ = ReasonText("Die Einstellungsdatei \"%1\" ist größer als %2 Bytes",
                                "The settings file \"%1\" is larger than %2 bytes")
                         .arg(path_)
                         .arg(kMaxFileSize);
        return;
    }
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) {
        loadError_ = ReasonText("Kann Datei \"%1\" nicht öffnen. %2", "Cannot open file \"%1\". %2")
                         .arg(path_, SystemErrorText(errno));
        return;
    }
    // The size may have grown since it was checked.
    const QByteArray data = f.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize) {
        loadError_ = ReasonText("Die Einstellungsdatei \"%1\" ist größer als %2 Bytes",
                                "The settings file \"%1\" is larger than %2 bytes")
                         .arg(path_)
                         .arg(kMaxFileSize);
        return;
    }
    // Only text is taken: a file with NUL bytes is no ini file, and is never written over.
    if (data.contains('\0')) {
        loadError_ = ReasonText("\"%1\" ist keine Textdatei", "\"%1\" is not a text file").arg(path_);
        return;
    }
    // Each line keeps its bytes and its line end; it is read as UTF-8 when its bytes are,
    // else as Latin-1, so that lines nobody writes come back as they were.
    const QList<QByteArray> raw = data.split('\n');
    bool endSeen = false;
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray bytes = raw[i];
        const bool last = i == raw.size() - 1;
        if (last && bytes.isEmpty())
            break;  // the final line end
        QByteArray end = last ? QByteArray() : QByteArray("\n");
        if (!last && bytes.endsWith('\r')) {
            bytes.chop(1);
            end = "\r\n";
        }
        if (!endSeen && !end.isEmpty()) {
            lineEnd_ = end;
            endSeen = true;
        }
        bool latin1 = false;
        QString l = DecodeTextBytes(bytes, &latin1);
        latin1_ = latin1_ || latin1;
        Line line;
        line.text = l;
        line.bytes = bytes;
        line.end = end;
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const int close = t.indexOf(QLatin1Char(']'));
            line.kind = Line::Section;
            line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.startsWith(QLatin1Char(';')) && t.indexOf(QLatin1Char('=')) > 0) {
            const int eq = t.indexOf(QLatin1Char('='));
            line.kind = Line::Value;
            line.name = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        lines_.push_back(std::move(line));
    }
}

TIniFile::~TIniFile() = default;

int TIniFile::findSection(const QString& section) const
{
    const QString name = section.trimmed();
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].kind == Line::Section && lines_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::findValue(int sectionLine, const QString& ident) const
{
    const QString name = ident.trimmed();
    for (int i = sectionLine + 1; i < static_cast<int>(lines_.size()); ++i) {
        if (lines_[i].kind == Line::Section)
            break;
        if (lines_[i].kind == Line::Value && lines_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident)
{
    const int s = findSection(section);
    return s >= 0 && findValue(s, ident) >= 0;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def)
{
    const int s = findSection(section);
    const int v = s < 0 ? -1 : findValue(s, ident);
    if (v < 0)
        return def;
    QString value = lines_[v].value;
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sectionName = oneLine(section).trimmed();
    const QString name = oneLine(ident).trimmed();
    Line entry;
    entry.kind = Line::Value;
    entry.name = name;
    entry.value = oneLine(value).trimmed();
    entry.text = name + QLatin1Char('=') + oneLine(value);
    entry.end = lineEnd_;
    int s = findSection(sectionName);
    if (s < 0) {
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty()) {
            Line blank;
            blank.end = lineEnd_;
            lines_.push_back(std::move(blank));
        }
        Line header;
        header.kind = Line::Section;
        header.name = sectionName;
        header.text = QLatin1Char('[') + sectionName + QLatin1Char(']');
        header.bytes = encode(header.text);
        header.end = lineEnd_;
        lines_.push_back(std::move(header));
        s = static_cast<int>(lines_.size()) - 1;
    }
    const int v = findValue(s, name);
    if (v >= 0) {
        // Keep the spelling the file already had.
        entry.name = lines_[v].name;
        entry.text = lines_[v].name + QLatin1Char('=') + oneLine(value);
        if (lines_[v].text == entry.text)
            return;
        entry.bytes = encode(entry.text);
        entry.end = lines_[v].end;
        lines_[v] = std::move(entry);
    } else {
        // After the section's last value, so that trailing blank lines stay between sections.
        int at = s + 1;
        for (int i = s + 1; i < static_cast<int>(lines_.size()) && lines_[i].kind != Line::Section; ++i)
            if (!lines_[i].text.trimmed().isEmpty())
                at = i + 1;
        entry.bytes = encode(entry.text);
        lines_.insert(lines_.begin() + at, std::move(entry));
    }
    dirty_ = true;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Line& l : lines_)
        if (l.kind == Line::Section)
            names << l.name;
    return names;
}

void TIniFile::UpdateFile()
{
    if (!dirty_)
        return;
    // What could not be read must not be replaced by the little that was written.
    if (!loadError_.isEmpty())
        throw EIniFileError(loadError_);
    QByteArray data;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        data += l.bytes;
        // A last line without its end gets one when lines now follow it.
        data += l.end.isEmpty() && i + 1 < lines_.size() ? lineEnd_ : l.end;
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    WriteFileSafely(path_, data);
    dirty_ = false;
}

// ---- registry ------------------------------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const QString& key) : TCustomIniFile(key) {}
TRegistryIniFile::~TRegistryIniFile() = default;

QString TRegistryIniFile::sectionKey(const QString& section) const
{
    return QLatin1Char('\\') + FileName() + QLatin1Char('\\') + section;
}

QString TRegistryIniFile::ReadString(const QString& section, const QString& ident, const QString& def)
{
    TRegistry reg;
    if (!reg.OpenKey(sectionKey(section), false) || !reg.ValueExists(ident))
        return def;
    return reg.ReadString(ident);
}

void TRegistryIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    TRegistry reg;
    if (!reg.OpenKey(sectionKey(section), true))
        throw EIniFileError(
            ReasonText("Kann den Registry-Schlüssel \"%1\" nicht anlegen", "Cannot create the registry key \"%1\"")
                .arg(sectionKey(section)));
    reg.WriteString(ident, value);
}

bool TRegistryIniFile::ValueExists(const QString& section, const QString& ident)
{
    TRegistry reg;
    return reg.OpenKey(sectionKey(section), false) && reg.ValueExists(ident);
}

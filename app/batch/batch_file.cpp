// Reading and writing batch files and collecting the images a batch runs on.
#include "app/batch/batch_file.h"

#include "app/util/paths.h"
#include "app/util/text_lines.h"
#include "platform/core/jobs.h"
#include "imaging/io/codec_table.h"
#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>

namespace {

// A batch of more records than this is no recording anyone made.
constexpr qint64 kMaxBatchBytes = qint64(tautomatitem::Size) * 100'000;

// The extension of a file the image came from, when it can be written back as such.
QString writableExtension(const QString& fileName)
{
    const QFileInfo fi(fileName);
    if (fi.suffix().isEmpty())
        return {};
    const TCodec* codec = CodecForFileName(fileName);
    if (!codec || !codec->OwnWriter || !codec->Write)
        return {};
    return QLatin1Char('.') + fi.suffix();
}

bool fits(const QString& name)
{
    // What the file system takes: a name of at most 255 bytes in a path of at most 4095.
    return QFileInfo(name).fileName().toUtf8().size() <= 255 && QFile::encodeName(name).size() < 4096;
}

}  // namespace

QString BatchDirectory() { return WindowsDirectory(); }

QString BatchFilePath(const QString& recordName) { return BatchDirectory() + recordName + QStringLiteral(".atm"); }

QStringList BatchFileNames()
{
    QStringList names;
    for (const QFileInfo& fi : QDir(BatchDirectory()).entryInfoList({QStringLiteral("*.atm")}, QDir::Files, QDir::Name))
        names << fi.fileName();
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<tautomatitem> ReadBatchFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(ReasonText("Kann Datei \"%1\" nicht öffnen. %2", "Cannot open file \"%1\". %2")
                              .arg(path, SystemErrorText(errno)));
    if (f.size() > kMaxBatchBytes)
        throw EReadError(
            ReasonText("Die Batch-Datei \"%1\" ist zu groß.", "The batch file \"%1\" is too large.").arg(path));
    const QByteArray data = f.readAll();
    std::vector<tautomatitem> items;
    for (qsizetype pos = 0; pos + tautomatitem::Size <= data.size(); pos += tautomatitem::Size) {
        tautomatitem item;
        item.FromBytes(data.mid(pos, tautomatitem::Size));
        items.push_back(item);
    }
    return items;
}

void WriteBatchFile(const QString& path, const std::vector<QByteArray>& blocks)
{
    TSafeFileStream s(path);
    for (const QByteArray& b : blocks) {
        if (b.size() != tautomatitem::Size)
            throw EWriteError(ReasonText("Ein Batch-Eintrag muss %1 Bytes haben.", "A batch record must have %1 bytes.")
                                  .arg(tautomatitem::Size));
        s.WriteBuffer(b.constData(), b.size());
    }
    s.Commit();
}

QString NumberedName(const QString& directory, const QString& startName, int counter)
{
    return AddTrailingBackslash(directory) + startName + QString::number(counter).rightJustified(4, QLatin1Char('0'));
}

QStringList CollectDirectory(const QString& directory, const std::array<uint8_t, 10>& types, bool subdirs,
                             const TDirectoryVisit& visit, bool* stopped)
{
    const auto accept = [&types](const QString& name) {
        const int flag = TypeFlagOf(name);
        return flag >= 0 && types[size_t(flag)] != 0;
    };
    return CollectFiles(directory, subdirs, Qt::CaseSensitive, accept, visit, stopped);
}

QString FileListPath() { return BatchDirectory() + QStringLiteral("verz.sld"); }

QStringList ReadFileList(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(ReasonText("Kann Datei \"%1\" nicht öffnen. %2", "Cannot open file \"%1\". %2")
                              .arg(path, SystemErrorText(errno)));
    if (f.size() > MaxNameListBytes)
        throw EReadError(
            ReasonText("Die Dateiliste \"%1\" ist zu groß.", "The file list \"%1\" is too large.").arg(path));
    // What the file holds, not the most a list may hold: a read of the limit reserves
    // all of it, 64 MiB for a list of a few names.
    return SplitNameLines(f.read(f.size()));
}

void WriteFileList(const QString& path, const QStringList& names) { WriteFileSafely(path, JoinNameLines(names)); }

namespace {

QString targetExtension(const tautodialog& s, const QString& sourceFile)
{
    const QString ext = s.keepformat && !sourceFile.isEmpty() ? writableExtension(sourceFile) : QString();
    return ext.isEmpty() ? QString::fromLatin1(BatchFormatCodec(s.formatindex).BatchExtension) : ext;
}

// The source's name without its extension: where a kept name is saved.
QString keptBase(const QString& sourceFile)
{
    const QFileInfo fi(sourceFile);
    return fi.suffix().isEmpty() ? sourceFile : sourceFile.left(sourceFile.size() - fi.suffix().size() - 1);
}

}  // namespace

TTargetName ResolveTargetName(const tautodialog& s, const QString& directory, const QString& sourceFile, int& counter,
                              const std::function<bool(const QString&)>& exists)
{
    const bool hasSource = !sourceFile.isEmpty();
    const QString ext = targetExtension(s, sourceFile);
    QString base = s.keepnames && hasSource ? keptBase(sourceFile)
                                            : NumberedName(directory, s.startname.Text(), counter);
    TTargetName t;
    if (exists(base + ext)) {
        switch (s.existing) {
        case 0: break;
        case 1:
            do {
                ++counter;
                base = NumberedName(directory, s.startname.Text(), counter);
                // A name too long now stays too long: the counter only grows.
                if (!fits(base + ext))
                    break;
            } while (exists(base + ext));
            break;
        default: t.kind = TTargetName::Skip; return t;
        }
    }
    t.name = base + ext;
    // The record holds 255 bytes of name; the checked name must be the one saved.
    if (!fits(t.name))
        t.kind = TTargetName::TooLong;
    return t;
}

std::vector<bool> WrittenBeforeTurn(const QStringList& files, const tautodialog& s, const QString& directory)
{
    std::vector<bool> written(size_t(files.size()), false);
    if (s.after == 0)
        return written;
    // What the entries so far may write: their files, and any file of the folder that
    // numbered names go to.
    QSet<QString> writtenFiles;
    const QString folder = directory.isEmpty() ? QString() : JobFileName(directory);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString read = JobFileName(files[i]);
        written[size_t(i)] = writtenFiles.contains(read) ||
                             (i > 0 && s.after != 1 && !folder.isEmpty() && QFileInfo(read).path() == folder);
        if (s.after == 1)
            writtenFiles.insert(read);
        else if (s.keepnames)
            writtenFiles.insert(JobFileName(keptBase(files[i]) + targetExtension(s, files[i])));
    }
    return written;
}

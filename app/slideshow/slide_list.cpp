// The slide list file, the directory walk of a show and the orders it plays in.
#include "app/slideshow/slide_list.h"

#include "app/options/option_blocks.h"
#include "app/util/directory_walk.h"
#include "app/util/text_lines.h"
#include "imaging/io/codec_table.h"
#include "platform/core/data_directory.h"
#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <utility>

TSlideRandom DefaultSlideRandom()
{
    return [](int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; };
}

QString SlideListFileName() { return QDir(DataDirectory()).filePath(QStringLiteral("slide.sld")); }

QStringList ReadSlideList(const QString& fileName)
{
    QFile f(fileName);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EReadError(
            ReasonText("Kann %1 nicht lesen: %2", "Cannot read %1: %2").arg(fileName, SystemErrorText(errno)));
    if (f.size() > MaxNameListBytes)
        throw EReadError(
            ReasonText("%1 ist für eine Diashow-Liste zu groß", "%1 is too large for a slide list").arg(fileName));
    // What the file holds, not the most a list may hold: a read of the limit reserves
    // all of it, 64 MiB for a list of a few names.
    return SplitNameLines(f.read(f.size()));
}

void WriteSlideList(const QString& fileName, const QStringList& files)
{
    WriteFileSafely(fileName, JoinNameLines(files));
}

bool SlideFileTypeIncluded(const QString& fileName, const tslideshowoptions& options)
{
    const int flag = TypeFlagOf(fileName);
    return flag >= 0 && options.types[size_t(flag)] != 0;
}


QStringList CollectSlideDirectory(const QString& directory, const tslideshowoptions& options,
                                  const TDirectoryVisit& visit, bool* stopped)
{
    const auto accept = [&options](const QString& name) { return SlideFileTypeIncluded(name, options); };
    return CollectFiles(directory, options.subdirs != 0, Qt::CaseInsensitive, accept, visit, stopped);
}

void SortSlidesByName(QStringList& files)
{
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

void ShuffleSlides(QStringList& files, const TSlideRandom& random)
{
    const int n = int(files.size());
    for (int i = 0; i < n; ++i) {
        const int j = random(n);
        if (j >= 0 && j < n)
            files.swapItemsAt(i, j);
    }
}

void SortSlides(QStringList& files, int sort, const TSlideRandom& random)
{
    if (sort == slsName)
        SortSlidesByName(files);
    else if (sort == slsRandom)
        ShuffleSlides(files, random);
}

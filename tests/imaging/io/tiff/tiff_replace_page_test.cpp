// A picture saved over a TIFF of several images takes the place of its own image; every
// other image keeps its directory, values and data byte for byte, in either byte order.

#include "../io_oracle.h"
#include "common/test_support.h"
#include "imaging/io/image_kit_io.h"
#include "imaging/io/tiff/tiff.h"
#include "imaging/io/tiff/tiff_ifd.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "tiff_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace iotest;
using namespace tifftest;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What an image is, offsets aside: each entry's tag, type, count and values, the strips'
// data in place of their offsets.
QByteArray imageBytes(const QByteArray& file, int index)
{
    TMemoryStream s(file);
    TTiffFile f;
    const std::vector<TIfdLink> chain = WalkIfdChain(f, OpenTiff(s, f), 4);
    if (index >= int(chain.size()))
        return {};
    const TTiffIfd ifd(f, chain[size_t(index)].Offset);
    QByteArray out;
    for (const TIfdEntry& e : ifd.Entries()) {
        out += QByteArray(reinterpret_cast<const char*>(&e), 8);
        if (e.Tag == ttStripOffsets) {
            const std::vector<uint32_t> at = ifd.Numbers(ttStripOffsets, e.Count);
            const std::vector<uint32_t> n = ifd.Numbers(ttStripByteCounts, e.Count);
            for (size_t i = 0; i < at.size(); ++i)
                out += file.mid(at[i], n[i]);
            continue;
        }
        const int64_t bytes = int64_t(e.Count) * TTiffIfd::TypeSize(e.Type);
        out += bytes <= 4 ? QByteArray(reinterpret_cast<const char*>(e.Value), 4) : file.mid(f.U32(e.Value), bytes);
    }
    return out;
}

int imageCount(const QByteArray& file)
{
    TMemoryStream s(file);
    return GetTIFFStreamImageCount(s);
}

}  // namespace

TEST(TiffReplacePage, OtherImagesKeepTheirBytesInEitherByteOrder)
{
    REQUIRE_TOOLS("tiffcp");
    // Three images of three kinds, as our writer inserts them.
    const QString dir = TempDir();
    const QString little = QDir(dir).filePath(QStringLiteral("three.tif"));
    {
        TBitmap colour, palette, fax = BilevelPattern(173, 41, 3);
        colour.SetImage(Pattern(31, 17, 200, 1).convertToFormat(QImage::Format_BGR888));
        palette.SetImage(Pattern(29, 23, 16, 2).convertToFormat(QImage::Format_BGR888));
        const struct {
            TBitmap* bitmap;
            int bits, samples, compression;
        } pages[] = {{&colour, 8, 3, 8}, {&palette, 4, 1, 0}, {&fax, 1, 1, 4}};
        for (const auto& p : pages) {
            TImageKitIO io;
            io.SetAttachedBitmap(p.bitmap);
            io.Params().BitsPerSample = p.bits;
            io.Params().SamplesPerPixel = p.samples;
            io.Params().TiffCompression = uint8_t(p.compression);
            io.Params().TiffImageDescription = QStringLiteral("page of the three");
            io.Params().TiffImageIndex = 99;
            io.InsertToFileTIFF(little);
        }
    }
    const QString big = QDir(dir).filePath(QStringLiteral("three-mm.tif"));
    ASSERT_EQ(RunTool(QStringLiteral("tiffcp"), {QStringLiteral("-B"), little, big}), 0);

    TBitmap picture;
    picture.SetImage(Pattern(19, 11, 150, 9).convertToFormat(QImage::Format_BGR888));
    for (const QString& path : {little, big}) {
        const QByteArray old = readFile(path);
        ASSERT_EQ(imageCount(old), 3);
        // 3: beyond the last, the picture goes behind it.
        for (const int index : {0, 1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("%1 image %2").arg(QFileInfo(path).fileName()).arg(index).toStdString());
            TMemoryStream in(old), out;
            TIOParamsVals params;
            TProgressRec progress;
            const int images = ReplaceTIFFPage(in, out, index, picture, progress, params);
            const QByteArray made = out.Bytes();
            const int expected = index < 3 ? 3 : 4;
            EXPECT_EQ(images, expected);
            ASSERT_EQ(imageCount(made), expected);
            EXPECT_EQ(made.left(2), old.left(2));
            for (int i = 0, from = 0; i < expected; ++i) {
                if (i == index) {
                    TMemoryStream s(made);
                    TBitmap back;
                    TIOParamsVals read;
                    read.TiffImageIndex = i;
                    ReadTIFFStream(s, back, read, progress);
                    EXPECT_EQ(FirstDifference(BitmapRGB(back), BitmapRGB(picture)), -1);
                    if (index < 3)
                        ++from;  // the image it replaced
                    continue;
                }
                EXPECT_EQ(imageBytes(made, i), imageBytes(old, from)) << "image " << i;
                ++from;
            }
        }
    }
}

// The hostile files of the corpus as the file saved over: each is rebuilt with the
// picture in it, or refused with a message, within the bounds of its own size.
TEST(TiffReplacePage, HostileFilesAreCopiedWithinBounds)
{
    TBitmap picture;
    picture.SetImage(Pattern(5, 3, 8, 4).convertToFormat(QImage::Format_BGR888));
    const QDir corpus(QStringLiteral(KANDRIVEL_SOURCE_DIR "/fuzz/corpus/tiff"));
    int rebuilt = 0;
    for (const QString& name : corpus.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray old = readFile(corpus.filePath(name));
        TMemoryStream in(old), out;
        TIOParamsVals params;
        TProgressRec progress;
        try {
            ReplaceTIFFPage(in, out, 1, picture, progress, params);
        } catch (const EInvalidGraphic&) {
            continue;
        }
        ++rebuilt;
        EXPECT_LE(out.Size(), 2 * old.size() + (int64_t(2) << 20));
    }
    EXPECT_GT(rebuilt, 10);
}

// Both ways a file is saved (here and encoded on another thread) keep the other images;
// without a page to keep, the file becomes the one picture; a save that fails (an empty
// picture) leaves the file as it was.
TEST(TiffReplacePage, SavesKeepTheOtherImagesAndAFailureKeepsTheFile)
{
    const QString path = QDir(TempDir()).filePath(QStringLiteral("pages.tif"));
    TBitmap picture, empty;
    picture.SetImage(Pattern(9, 5, 20, 3).convertToFormat(QImage::Format_BGR888));
    const struct {
        const char* how;
        TBitmap* bitmap;
        int images;  // 0: the save fails
        std::function<void(TImageKitIO&)> save;
    } cases[] = {
        {"here", &picture, 3, [&](TImageKitIO& io) { io.SaveToFileKeepingPages(path, 1); }},
        {"detached", &picture, 3,
         [&](TImageKitIO& io) {
             const std::unique_ptr<TDetachedSave> save = io.DetachSave(path, 1);
             save->Write();
             save->Commit();
         }},
        {"no page to keep", &picture, 1, [&](TImageKitIO& io) { io.SaveToFileKeepingPages(path, -1); }},
        {"failing", &empty, 0, [&](TImageKitIO& io) { io.SaveToFileKeepingPages(path, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove(path);
        for (int i = 0; i < 3; ++i) {
            TBitmap page = BilevelPattern(40 + i, 20, uint32_t(i));
            TImageKitIO io;
            io.SetAttachedBitmap(&page);
            io.Params().BitsPerSample = io.Params().SamplesPerPixel = 1;
            io.Params().TiffCompression = 4;
            io.Params().TiffImageIndex = i;
            io.InsertToFileTIFF(path);
        }
        const QByteArray old = readFile(path);
        TImageKitIO io;
        io.SetAttachedBitmap(c.bitmap);
        if (!c.images) {
            EXPECT_THROW(c.save(io), EInvalidGraphic);
            EXPECT_EQ(readFile(path), old);
            continue;
        }
        c.save(io);
        const QByteArray made = readFile(path);
        ASSERT_EQ(imageCount(made), c.images);
        if (c.images == 3) {
            EXPECT_EQ(imageBytes(made, 0), imageBytes(old, 0));
            EXPECT_EQ(imageBytes(made, 2), imageBytes(old, 2));
        }
    }
}

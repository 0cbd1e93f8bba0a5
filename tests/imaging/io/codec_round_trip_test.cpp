// Every writer of the codec table, read back by its own reader: odd and prime sizes,
// each depth the format writes, through a seekable and a write-only stream.

#include <gtest/gtest.h>

#include "imaging/io/codec_table.h"
#include "imaging/io/gif/gif_test_coder.h"
#include "imaging/io/io_oracle.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace iotest;

namespace {

// A stream that only appends, like a pipe: it tells its position and refuses every
// other seek.
class TWriteOnlyStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { throw EReadError(QStringLiteral("write-only stream")); }
    int64_t Write(const void* buffer, int64_t count) override
    {
        data.append(static_cast<const char*>(buffer), qsizetype(count));
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        if (offset != 0 || origin != soFromCurrent)
            throw EStreamError(QStringLiteral("stream cannot seek"));
        return data.size();
    }
    QByteArray data;
};

struct TFormatCases {
    TIOFileType type;
    std::vector<int> depths;  // as BitsPerSample × SamplesPerPixel
    bool sequential;          // writes to a stream that cannot seek
    int tolerance;            // largest mean channel error; 0: lossless
};

// JPEG is checked on a smooth picture, within a mean error per channel.
const TFormatCases kCases[] = {
    {ioTIFF, {1, 4, 8, 24}, false, 0}, {ioGIF, {1, 4, 8}, true, 0},      {ioJPEG, {24}, true, 6},
    {ioPCX, {1, 4, 8, 24}, true, 0},   {ioBMP, {1, 4, 8, 24}, false, 0}, {ioPNG, {1, 8, 24}, true, 0},
};

const TFormatCases* casesOf(int type)
{
    for (const TFormatCases& c : kCases)
        if (c.type == type)
            return &c;
    return nullptr;
}

QImage smooth(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(60 + 4 * x, 90 + 3 * y, 120 + 2 * (x + y)));
    return img;
}

double meanError(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 1e9;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / double(a.size());
}

}  // namespace

TEST(CodecRoundTrip, EveryWriterReadsBackWhatItWrote)
{
    const TTestGifCoder coder;
    int writers = 0;
    for (int type = ioTIFF; const TCodec* codec = CodecForType(type); ++type) {
        if (!CanWrite(*codec))
            continue;
        ++writers;
        const TFormatCases* cases = casesOf(type);
        ASSERT_NE(cases, nullptr) << codec->Format << " writes files but has no round-trip cases";
        for (const int depth : cases->depths)
            for (const int w : {1, 7, 13, 31})
                for (const int h : {1, 7, 13, 31})
                    for (const bool sequential : {false, true}) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 bits %3 x %4%5")
                                         .arg(QLatin1String(codec->Format))
                                         .arg(depth)
                                         .arg(w)
                                         .arg(h)
                                         .arg(QLatin1String(sequential ? " sequential" : ""))
                                         .toStdString());
                        TBitmap src;
                        const int colors = depth == 24 ? 256 : 1 << depth;
                        src.SetImage((cases->tolerance ? smooth(w, h) : Pattern(w, h, std::min(colors, 200), w * h))
                                         .convertToFormat(QImage::Format_BGR888));
                        TIOParamsVals params;
                        params.BitsPerSample = depth == 24 ? 8 : depth;
                        params.SamplesPerPixel = depth == 24 ? 3 : 1;
                        TProgressRec progress;
                        QByteArray file;
                        if (sequential) {
                            TWriteOnlyStream out;
                            if (!cases->sequential) {
                                // A writer that must go back says so rather than leave a broken file.
                                EXPECT_THROW(codec->Write(out, src, params, progress), EStreamError);
                                continue;
                            }
                            codec->Write(out, src, params, progress);
                            file = out.data;
                        } else {
                            TMemoryStream out;
                            codec->Write(out, src, params, progress);
                            file = out.Bytes();
                        }
                        TMemoryStream in(file);
                        TBitmap back;
                        TIOParamsVals read;
                        codec->Read(in, back, read, progress);
                        ASSERT_EQ(back.Width(), w);
                        ASSERT_EQ(back.Height(), h);
                        EXPECT_EQ(read.BitsPerSample * read.SamplesPerPixel, depth);
                        if (cases->tolerance)
                            EXPECT_LE(meanError(BitmapRGB(back), BitmapRGB(src)), cases->tolerance);
                        else
                            EXPECT_EQ(FirstDifference(BitmapRGB(back), BitmapRGB(src)), -1);
                    }
    }
    EXPECT_EQ(writers, int(std::size(kCases)));
}

namespace {

// Two colours neither black nor white, on a light or a dark ground.
struct TTwoColours {
    const char* name;
    QRgb ground, ink;
};
const TTwoColours kLight{"light", qRgb(250, 240, 200), qRgb(20, 30, 120)};
const TTwoColours kDark{"dark", qRgb(20, 30, 60), qRgb(240, 230, 120)};

// A page of paper nearly blank, as a coded page takes the fewest bytes: the ground with
// one mark in the ink (a page number, say).
QImage page(int w, int h, const TTwoColours& c)
{
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(c.ground);
    for (int y = h / 25; y < std::max(h / 25 + 1, h / 20); ++y)
        for (int x = w / 19; x < std::max(w / 19 + 1, w / 10); ++x)
            img.setPixel(x, y, c.ink);
    return img;
}

using TSetParams = void (*)(TIOParamsVals&);

struct TWriterCase {
    TIOFileType type;
    int depth;  // BitsPerSample × SamplesPerPixel
    const char* how;
    TSetParams set;
    bool pages;  // two-colour pages up to A4 at 600 dpi; else a small pattern
};

// clang-format off
const TWriterCase kWriterCases[] = {
    {ioTIFF, 1, "none", [](TIOParamsVals& p) { p.TiffCompression = 0; }, true},
    {ioTIFF, 1, "modified Huffman", [](TIOParamsVals& p) { p.TiffCompression = 1; }, true},
    {ioTIFF, 1, "G3 1-D", [](TIOParamsVals& p) { p.TiffCompression = 2; }, true},
    {ioTIFF, 1, "G3 2-D", [](TIOParamsVals& p) { p.TiffCompression = 3; }, true},
    {ioTIFF, 1, "G4", [](TIOParamsVals& p) { p.TiffCompression = 4; }, true},
    {ioTIFF, 1, "PackBits", [](TIOParamsVals& p) { p.TiffCompression = 8; }, true},
    {ioTIFF, 4, "PackBits", [](TIOParamsVals& p) { p.TiffCompression = 8; }, false},
    {ioTIFF, 8, "PackBits", [](TIOParamsVals& p) { p.TiffCompression = 8; }, false},
    {ioTIFF, 24, "PackBits", [](TIOParamsVals& p) { p.TiffCompression = 8; }, false},
    {ioBMP, 1, "none", [](TIOParamsVals& p) { p.BmpCompression = 0; }, true},
    {ioBMP, 4, "RLE", [](TIOParamsVals& p) { p.BmpCompression = 1; }, false},
    {ioBMP, 8, "RLE", [](TIOParamsVals& p) { p.BmpCompression = 1; }, false},
    {ioPCX, 1, "RLE", [](TIOParamsVals& p) { p.PcxCompression = 1; }, true},
    {ioPCX, 8, "none", [](TIOParamsVals& p) { p.PcxCompression = 0; }, false},
    {ioPCX, 24, "none", [](TIOParamsVals& p) { p.PcxCompression = 0; }, false},
    {ioPNG, 1, "interlaced", [](TIOParamsVals& p) { p.PngInterlaced = 1; }, true},
    {ioPNG, 8, "level 9", [](TIOParamsVals& p) { p.PngCompression = 9; }, false},
    {ioGIF, 1, "interlaced", [](TIOParamsVals& p) { p.GifInterlaced = 1; }, true},
};
// clang-format on

}  // namespace

// Every file a writer makes reopens in our own reader: each depth and compression, and
// two-colour pages (light and dark ground) up to an A4 page at 600 dpi, the size at
// which a coded page takes a bit a row.
TEST(CodecRoundTrip, EveryWriterReopensItsPagesUpToA4At600Dpi)
{
    const TTestGifCoder coder;
    struct TSize {
        int w, h;
    };
    for (const TWriterCase& c : kWriterCases) {
        std::vector<TSize> sizes{{13, 7}};
        if (c.pages)
            sizes.push_back({4960, 7016});
        for (const TSize size : sizes)
            for (const TTwoColours* colours : {&kLight, &kDark}) {
                if (!c.pages && colours == &kDark)
                    continue;
                const TCodec* codec = CodecForType(c.type);
                ASSERT_NE(codec, nullptr);
                SCOPED_TRACE(QStringLiteral("%1 %2 bits %3, %4 x %5 %6")
                                 .arg(QLatin1String(codec->Format))
                                 .arg(c.depth)
                                 .arg(QLatin1String(c.how))
                                 .arg(size.w)
                                 .arg(size.h)
                                 .arg(QLatin1String(c.pages ? colours->name : "pattern"))
                                 .toStdString());
                TBitmap src;
                src.SetImage(c.pages ? page(size.w, size.h, *colours)
                                     : Pattern(size.w, size.h, c.depth == 24 ? 200 : 1 << c.depth, 7)
                                           .convertToFormat(QImage::Format_BGR888));
                TIOParamsVals params;
                params.BitsPerSample = c.depth == 24 ? 8 : c.depth;
                params.SamplesPerPixel = c.depth == 24 ? 3 : 1;
                c.set(params);
                TProgressRec progress;
                TMemoryStream out;
                codec->Write(out, src, params, progress);
                TMemoryStream in(out.Bytes());
                TBitmap back;
                TIOParamsVals read;
                ASSERT_NO_THROW(codec->Read(in, back, read, progress));
                ASSERT_EQ(back.Width(), size.w);
                ASSERT_EQ(back.Height(), size.h);
                const QImage a = back.Image().convertToFormat(QImage::Format_BGR888), &b = src.Image();
                int differ = -1;
                for (int y = 0; y < size.h && differ < 0; ++y)
                    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(3 * size.w)) != 0)
                        differ = y;
                EXPECT_EQ(differ, -1) << "first differing row";
            }
    }
}

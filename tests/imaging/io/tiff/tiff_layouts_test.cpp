// Every strip layout of the forms whose rows go from the file's read-ahead straight into
// the bitmap: 1, 64 and 80 rows a strip and one strip, uncompressed and PackBits, as
// tiffcp lays them out, and a last strip cut short by the end of the file, each against
// the pixels the samples stand for.

#include "../io_oracle.h"
#include "common/test_support.h"
#include "imaging/io/io_params.h"
#include "platform/core/little_endian.h"
#include "platform/graphics/bitmap.h"
#include "tiff_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace iotest;

namespace {

enum class Form { Mono, Grey, Palette, Rgb, Cmyk };

struct Sampled {
    int samples, bits, photometric;
};

Sampled sampled(Form f)
{
    switch (f) {
    case Form::Mono: return {1, 1, 1};
    case Form::Grey: return {1, 8, 1};
    case Form::Palette: return {1, 8, 3};
    case Form::Rgb: return {3, 8, 2};
    case Form::Cmyk: return {4, 8, 5};
    }
    return {};
}

int rowBytes(Form f, int w)
{
    const Sampled s = sampled(f);
    return (w * s.samples * s.bits + 7) / 8;
}

// Palette entry i, 16 bits a channel as the file stores it.
uint16_t paletteValue(int channel, int i) { return uint16_t(((i * (channel + 3) * 37) & 255) * 257); }

// Flat stretches (repeats when packed) between noise (literals).
QByteArray samples(Form f, int w, int h)
{
    return tifftest::NoiseAndRepeats(qsizetype(rowBytes(f, w)) * h, uint32_t(w * 31 + h), 90, 2);
}

// The RGB pixels the samples stand for (1 bit: black is zero).
QByteArray expectedRGB(Form f, const QByteArray& raw, int w, int h)
{
    QByteArray rgb(qsizetype(3) * w * h, '\0');
    const int stride = rowBytes(f, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* s = reinterpret_cast<const uint8_t*>(raw.constData()) + qsizetype(y) * stride;
            uint8_t* d = reinterpret_cast<uint8_t*>(rgb.data()) + 3 * (qsizetype(y) * w + x);
            switch (f) {
            case Form::Mono: d[0] = d[1] = d[2] = (s[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0; break;
            case Form::Grey: d[0] = d[1] = d[2] = s[x]; break;
            case Form::Palette:
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(paletteValue(c, s[x]) >> 8);
                break;
            case Form::Rgb:
                for (int c = 0; c < 3; ++c)
                    d[c] = s[3 * x + c];
                break;
            case Form::Cmyk:
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t((255 - s[4 * x + c]) * (255 - s[4 * x + 3]) / 255);
                break;
            }
        }
    return rgb;
}

// An uncompressed file of rowsPerStrip-row strips behind its directory, so that cutting
// the file's end cuts its last strip.
QByteArray plainTiff(Form f, int w, int h, int rowsPerStrip, const QByteArray& raw)
{
    const Sampled s = sampled(f);
    const int strips = (h + rowsPerStrip - 1) / rowsPerStrip, stride = rowBytes(f, w);
    const bool palette = f == Form::Palette;
    const int n = palette ? 10 : 9;
    const uint32_t arrays = 8 + 2 + 12 * n + 4, bitsAt = arrays, offsetsAt = bitsAt + 8;
    const uint32_t countsAt = offsetsAt + 4 * strips, mapAt = countsAt + 4 * strips;
    const uint32_t dataAt = mapAt + (palette ? 2 * 3 * 256 : 0);
    QByteArray b(int(dataAt), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    p[0] = p[1] = 'I';
    putLe16(p + 2, 42);
    putLe32(p + 4, 8);
    putLe16(p + 8, uint16_t(n));
    const uint32_t entries[10][4] = {
        {256, 4, 1, uint32_t(w)},
        {257, 4, 1, uint32_t(h)},
        {258, 3, uint32_t(s.samples), s.samples == 1 ? uint32_t(s.bits) : bitsAt},
        {259, 3, 1, 1},
        {262, 3, 1, uint32_t(s.photometric)},
        {273, 4, uint32_t(strips), strips == 1 ? dataAt : offsetsAt},
        {277, 3, 1, uint32_t(s.samples)},
        {278, 4, 1, uint32_t(rowsPerStrip)},
        {279, 4, uint32_t(strips), strips == 1 ? uint32_t(raw.size()) : countsAt},
        {320, 3, 3 * 256, mapAt},
    };
    tifftest::PutIfdEntries(p + 10, entries, n);
    for (int i = 0; i < 4; ++i)
        putLe16(p + bitsAt + 2 * i, 8);
    for (int i = 0; i < strips; ++i) {
        const int rows = std::min(rowsPerStrip, h - i * rowsPerStrip);
        putLe32(p + offsetsAt + 4 * i, dataAt + uint32_t(i * rowsPerStrip * stride));
        putLe32(p + countsAt + 4 * i, uint32_t(rows * stride));
    }
    for (int c = 0; palette && c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            putLe16(p + mapAt + 2 * (256 * c + i), paletteValue(c, i));
    return b + raw;
}

// A new file in the test folder holding bytes.
QString writeTemp(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(TempDir()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size())
        << name.toStdString();
    return path;
}

const char* formName(Form f)
{
    const char* names[] = {"1-bit", "grey", "palette", "RGB", "CMYK"};
    return names[int(f)];
}

TEST(TiffLayouts, EveryStripLayoutReadsTheSamples)
{
    REQUIRE_TOOLS(QStringLiteral("tiffcp"));
    struct Size {
        int w, h;
    };
    // Odd widths, so that rows do not fill whole words of the bitmap; the last RGB picture
    // is larger than the caches, so that its rows are written past them.
    const std::pair<Form, Size> pictures[] = {
        {Form::Mono, {203, 170}}, {Form::Grey, {37, 170}}, {Form::Palette, {37, 170}},
        {Form::Rgb, {37, 170}},   {Form::Cmyk, {37, 170}}, {Form::Rgb, {1001, 2800}},
    };
    int n = 0;
    for (const auto& [form, size] : pictures) {
        const QByteArray raw = samples(form, size.w, size.h);
        const QByteArray want = expectedRGB(form, raw, size.w, size.h);
        const QString base =
            writeTemp(QStringLiteral("layout_base%1.tif").arg(n), plainTiff(form, size.w, size.h, size.h, raw));
        for (const char* coding : {"none", "packbits"})
            for (const int rows : {1, 64, 80, size.h}) {
                SCOPED_TRACE(testing::Message() << formName(form) << " " << size.w << " x " << size.h << ", " << coding
                                                << ", " << rows << "-row strips");
                const QString file = QDir(TempDir()).filePath(QStringLiteral("layout%1.tif").arg(n++));
                ASSERT_EQ(RunTool(QStringLiteral("tiffcp"), {"-c", coding, "-r", QString::number(rows), base, file}),
                          0);
                TBitmap bmp;
                ASSERT_EQ(tifftest::ReadTiff(file, bmp), 1);
                EXPECT_EQ(bmp.PixelFormat(), form == Form::Mono ? pf1bit : pf24bit);
                EXPECT_EQ(FirstDifference(BitmapRGB(bmp), want), -1);
            }
        // The last strip of 64 rows cut 10 rows and a few bytes into it: its whole rows
        // read, the rest stays white.
        const int stride = rowBytes(form, size.w), lastStrip = (size.h - 1) / 64 * 64;
        const QByteArray file = plainTiff(form, size.w, size.h, 64, raw);
        const QString cut = writeTemp(QStringLiteral("layout_cut%1.tif").arg(n++),
                                      file.left(file.size() - raw.size() + qsizetype(lastStrip + 10) * stride + 3));
        SCOPED_TRACE(testing::Message() << formName(form) << " cut short");
        TBitmap bmp;
        ASSERT_EQ(tifftest::ReadTiff(cut, bmp), 1);
        QByteArray cutWant = want;
        cutWant.replace(qsizetype(3) * size.w * (lastStrip + 10), cutWant.size(),
                        QByteArray(qsizetype(3) * size.w * (size.h - lastStrip - 10), char(0xFF)));
        EXPECT_EQ(FirstDifference(BitmapRGB(bmp), cutWant), -1);
    }
}

}  // namespace

// Grey (either way round), palette, RGB and CMYK pictures of odd widths in every strip layout tiffcp
// writes (1, 64, 80 rows and one strip, uncompressed and PackBits) and with a last strip
// cut short, against the pixels their samples stand for.

#include "../io_oracle.h"
#include "common/test_support.h"
#include "platform/core/little_endian.h"
#include "platform/graphics/bitmap.h"
#include "tiff_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Form {
    const char* name;
    int samples, photometric;
};

uint8_t paletteChannel(int channel, int i) { return uint8_t(i * (channel + 3) * 37); }  // the high byte

// An uncompressed file of rowsPerStrip-row strips behind its directory (so that cutting
// the file cuts the last strip) and a palette; the RGB pixels its samples stand for.
QByteArray plainTiff(const Form& f, int w, int h, int rowsPerStrip, const QByteArray& raw, QByteArray* rgb)
{
    const int strips = (h + rowsPerStrip - 1) / rowsPerStrip, stride = w * f.samples;
    const uint32_t bitsAt = 8 + 2 + 12 * 10 + 4, offsetsAt = bitsAt + 8, countsAt = offsetsAt + 4 * strips;
    const uint32_t mapAt = countsAt + 4 * strips, dataAt = mapAt + 2 * 3 * 256;
    QByteArray b(int(dataAt), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    p[0] = p[1] = 'I';
    putLe16(p + 2, 42);
    putLe32(p + 4, 8);
    putLe16(p + 8, 10);
    const uint32_t entries[10][4] = {
        {256, 4, 1, uint32_t(w)},
        {257, 4, 1, uint32_t(h)},
        {258, 3, uint32_t(f.samples), f.samples == 1 ? 8 : bitsAt},
        {259, 3, 1, 1},
        {262, 3, 1, uint32_t(f.photometric)},
        {273, 4, uint32_t(strips), strips == 1 ? dataAt : offsetsAt},
        {277, 3, 1, uint32_t(f.samples)},
        {278, 4, 1, uint32_t(rowsPerStrip)},
        {279, 4, uint32_t(strips), strips == 1 ? uint32_t(raw.size()) : countsAt},
        {320, 3, 3 * 256, mapAt},
    };
    tifftest::PutIfdEntries(p + 10, entries, 10);
    for (int i = 0; i < 4; ++i)
        putLe16(p + bitsAt + 2 * i, 8);
    for (int i = 0; i < strips; ++i) {
        putLe32(p + offsetsAt + 4 * i, dataAt + uint32_t(i * rowsPerStrip * stride));
        putLe32(p + countsAt + 4 * i, uint32_t(std::min(rowsPerStrip, h - i * rowsPerStrip) * stride));
    }
    for (int i = 0; i < 3 * 256; ++i)
        putLe16(p + mapAt + 2 * i, uint16_t(paletteChannel(i / 256, i % 256) * 257));
    rgb->resize(qsizetype(3) * w * h);
    for (qsizetype x = 0; x < qsizetype(w) * h; ++x) {
        const auto* s = reinterpret_cast<const uint8_t*>(raw.constData()) + f.samples * x;
        for (int c = 0; c < 3; ++c)
            (*rgb)[3 * x + c] = char(f.photometric == 0   ? 255 - s[0]
                                     : f.photometric == 1 ? s[0]
                                     : f.photometric == 3 ? paletteChannel(c, s[0])
                                     : f.photometric == 2 ? s[c]
                                                          : (255 - s[c]) * (255 - s[3]) / 255);
    }
    return b + raw;
}

QString writeTemp(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(TempDir()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    return path;
}

TEST(TiffLayouts, EveryStripLayoutReadsTheSamples)
{
    REQUIRE_TOOLS(QStringLiteral("tiffcp"));
    // The last RGB picture is larger than the caches, so that its rows go in past them.
    const std::tuple<Form, int, int> pictures[] = {{{"grey", 1, 1}, 37, 170},
                                                   {{"grey, white is zero", 1, 0}, 37, 170},
                                                   {{"palette", 1, 3}, 37, 170},
                                                   {{"RGB", 3, 2}, 37, 170},
                                                   {{"CMYK", 4, 5}, 37, 170},
                                                   {{"RGB", 3, 2}, 1001, 2800}};
    int n = 0;
    for (const auto& [form, w, h] : pictures) {
        const QByteArray raw = tifftest::NoiseAndRepeats(qsizetype(form.samples) * w * h, uint32_t(w + h), 90, 2);
        QByteArray want;
        const QString base = writeTemp(QStringLiteral("layout%1.tif").arg(n++), plainTiff(form, w, h, h, raw, &want));
        for (const char* coding : {"none", "packbits"})
            for (const int rows : {1, 64, 80, h}) {
                SCOPED_TRACE(testing::Message() << form.name << " " << w << ", " << coding << ", " << rows << " rows");
                const QString file = QDir(TempDir()).filePath(QStringLiteral("layout%1.tif").arg(n++));
                ASSERT_EQ(RunTool("tiffcp", {"-c", coding, "-r", QString::number(rows), base, file}), 0);
                TBitmap bmp;
                ASSERT_EQ(tifftest::ReadTiff(file, bmp), 1);
                EXPECT_EQ(iotest::FirstDifference(iotest::BitmapRGB(bmp), want), -1);
            }
        // The last 64-row strip cut 10 rows and a few bytes into it: its whole rows
        // read, the rest stays white.
        SCOPED_TRACE(testing::Message() << form.name << " " << w << " cut short");
        const qsizetype whole = qsizetype((h - 1) / 64 * 64 + 10) * w;
        const QByteArray file = plainTiff(form, w, h, 64, raw, &want);
        TBitmap bmp;
        ASSERT_EQ(tifftest::ReadTiff(writeTemp(QStringLiteral("layout%1.tif").arg(n++),
                                               file.left(file.size() - raw.size() + whole * form.samples + 3)),
                                     bmp),
                  1);
        want.replace(3 * whole, want.size(), QByteArray(want.size() - 3 * whole, char(0xFF)));
        EXPECT_EQ(iotest::FirstDifference(iotest::BitmapRGB(bmp), want), -1);
    }
}

}  // namespace

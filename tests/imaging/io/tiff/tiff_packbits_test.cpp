// PackBits strips unpacked straight into the bitmap's rows: runs that go on from one
// row into the next, rows that do not fill whole words of the bitmap, and data cut off
// midway, for colour and for black and white, against the plain unpacking rule; and
// strips far larger than the reader's read-ahead, many small ones, strips sharing
// bytes and the reversed fill order, in colour and grey.

#include "imaging/io/tiff/tiff.h"
#include "platform/core/little_endian.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "tiff_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The textbook rule over a whole strip: n ≥ 0 copies n + 1 bytes, −127 … −1 repeat the
// next byte 1 − n times, −128 does nothing.
QByteArray unpack(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size();) {
        const int c = int8_t(in[i++]);
        if (c >= 0) {
            out += in.mid(i, c + 1);
            i += c + 1;
        } else if (c != -128 && i < in.size()) {
            out += QByteArray(1 - c, in[i++]);
        }
    }
    return out;
}

// Packs without regard to rows: long repeats and literals run across row ends.
QByteArray pack(const QByteArray& raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size();) {
        qsizetype run = 1;
        while (i + run < raw.size() && run < 128 && raw[i + run] == raw[i])
            ++run;
        if (run >= 3) {
            out += char(1 - run);
            out += raw[i];
            i += run;
            continue;
        }
        qsizetype lit = 1;
        while (i + lit < raw.size() && lit < 128 &&
               !(i + lit + 2 < raw.size() && raw[i + lit] == raw[i + lit + 1] && raw[i + lit] == raw[i + lit + 2]))
            ++lit;
        out += char(lit - 1);
        out += raw.mid(i, lit);
        i += lit;
    }
    out += char(-128);  // a no-op, which readers skip
    return out;
}

enum class Form { Rgb, Grey, Mono };  // 8-bit RGB, 8-bit grey, 1-bit; black is zero

// A file of PackBits strips of rowsPerStrip rows; strip i's bytes are data[at[i],
// at[i] + count[i]). Fill order 2 when lsbFirst.
QByteArray stripsTiff(int w, int h, Form form, uint32_t rowsPerStrip, const QByteArray& data,
                      const std::vector<uint32_t>& at, const std::vector<uint32_t>& count, bool lsbFirst = false)
{
    const bool rgb = form == Form::Rgb;
    const uint32_t strips = uint32_t(at.size());
    constexpr int kEntries = 11;
    const uint32_t dirAt = 8, arraysAt = dirAt + 2 + 12 * kEntries + 4;
    const uint32_t offsetsAt = arraysAt + 6, countsAt = offsetsAt + 4 * strips, dataAt = countsAt + 4 * strips;
    const uint32_t bits = rgb ? arraysAt : form == Form::Grey ? 8 : 1;  // RGB: three values at arraysAt
    QByteArray b(int(dataAt), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    p[0] = p[1] = 'I';
    putLe16(p + 2, 42);
    putLe32(p + 4, dirAt);
    putLe16(p + dirAt, kEntries);
    const uint32_t entries[kEntries][4] = {
        {256, 4, 1, uint32_t(w)},
        {257, 4, 1, uint32_t(h)},
        {258, 3, rgb ? 3u : 1u, bits},
        {259, 3, 1, 32773},
        {262, 3, 1, rgb ? 2u : 1u},
        {266, 3, 1, lsbFirst ? 2u : 1u},
        {273, 4, strips, strips == 1 ? dataAt + at[0] : offsetsAt},
        {277, 3, 1, rgb ? 3u : 1u},
        {278, 4, 1, rowsPerStrip},
        {279, 4, strips, strips == 1 ? count[0] : countsAt},
        {284, 3, 1, 1},
    };
    tifftest::PutIfdEntries(p + dirAt + 2, entries, kEntries);
    for (int i = 0; i < 3; ++i)
        putLe16(p + arraysAt + 2 * i, 8);
    for (uint32_t i = 0; i < strips; ++i) {
        putLe32(p + offsetsAt + 4 * i, dataAt + at[i]);
        putLe32(p + countsAt + 4 * i, count[i]);
    }
    QByteArray stored = data;
    if (lsbFirst)
        for (char& c : stored) {
            uint8_t v = uint8_t(c), r = 0;
            for (int k = 0; k < 8; ++k)
                r = uint8_t(r | (((v >> k) & 1) << (7 - k)));
            c = char(r);
        }
    return b + stored;
}

TEST(TiffPackBits, RowsUnpackedInPlaceMatchThePlainRule)
{
    struct Case {
        int w;
        bool rgb;
        double keep;  // share of the packed data left in the file
    };
    const Case cases[] = {
        {12, true, 1.0},  {7, true, 1.0},  {13, true, 1.0}, {7, true, 0.6},   {13, true, 0.3},
        {40, false, 1.0}, {9, false, 1.0}, {9, false, 0.5}, {21, false, 0.8},
    };
    constexpr int kH = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.w << (c.rgb ? " rgb" : " 1-bit") << " keep " << c.keep);
        const int rowBytes = c.rgb ? 3 * c.w : (c.w + 7) / 8;
        // Repeats of 50 bytes cross every row end; the odd bytes between them make literals.
        QByteArray raw(rowBytes * kH, '\0');
        for (qsizetype i = 0; i < raw.size(); ++i)
            raw[i] = char((i / 50) % 3 == 2 ? i * 37 + 5 : (i / 50) * 11);
        QByteArray packed = pack(raw);
        packed.truncate(qsizetype(packed.size() * c.keep));
        const QByteArray got = unpack(packed);
        TMemoryStream ms(
            stripsTiff(c.w, kH, c.rgb ? Form::Rgb : Form::Mono, kH, packed, {0}, {uint32_t(packed.size())}));
        TBitmap bmp;
        TIOParamsVals params;
        TProgressRec progress;
        ASSERT_EQ(ReadTIFFStream(ms, bmp, params, progress), 1);
        ASSERT_EQ(bmp.Width(), c.w);
        ASSERT_EQ(bmp.Height(), kH);
        for (int r = 0; r < kH; ++r) {
            const bool whole = got.size() >= qsizetype(rowBytes) * (r + 1);
            const uint8_t* row = bmp.ScanLine(r);
            for (int i = 0; i < rowBytes; ++i) {
                // Red and blue change places; rows that did not come out whole are white.
                const int from = c.rgb ? i - i % 3 + 2 - i % 3 : i;
                const int want = whole ? uint8_t(raw[qsizetype(r) * rowBytes + from]) : 0xFF;
                const int mask = !c.rgb && i == rowBytes - 1 && (c.w & 7) ? 0xFF00 >> (c.w & 7) : 0xFF;
                ASSERT_EQ(row[i] & mask, want & mask) << "row " << r << " byte " << i;
            }
        }
    }
}

TEST(TiffPackBits, LargeAndManyStripsUnpackAsThePlainRule)
{
    // 1000 RGB pixels a row: a strip of all rows packs to about 1.5 MB, several times the
    // reader's read-ahead, so that runs meet its ends at many places.
    constexpr int kW = 1000, kH = 500;
    struct Case {
        const char* name;
        bool rgb;
        uint32_t rowsPerStrip;
        bool lsbFirst;
        bool shared;  // every other strip points at the bytes of the one before
        double keep;  // share of the last strip's bytes in the file
    };
    const Case cases[] = {
        {"one strip", true, kH, false, false, 1.0},
        {"one strip cut short", true, kH, false, false, 0.7},
        {"one-row strips", true, 1, false, false, 1.0},
        {"64-row strips", true, 64, false, false, 0.5},
        {"80-row strips, reversed fill order", true, 80, true, false, 1.0},
        {"strips sharing bytes", true, 16, false, true, 1.0},
        {"grey, one strip", false, kH, false, false, 0.9},
        {"grey, 7-row strips, reversed fill order", false, 7, true, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rowBytes = c.rgb ? 3 * kW : kW;
        // Noise (literals) and repeats of every length.
        const QByteArray raw = tifftest::NoiseAndRepeats(qsizetype(rowBytes) * kH, 7, 400, 3);
        const uint32_t strips = (kH + c.rowsPerStrip - 1) / c.rowsPerStrip;
        QByteArray data;
        std::vector<uint32_t> at, count;
        for (uint32_t s = 0; s < strips; ++s) {
            const qsizetype from = qsizetype(s) * c.rowsPerStrip * rowBytes;
            const qsizetype bytes = std::min<qsizetype>(raw.size() - from, qsizetype(c.rowsPerStrip) * rowBytes);
            if (c.shared && s % 2 == 1) {
                at.push_back(at.back());
                count.push_back(count.back());
                continue;
            }
            // A byte of -128 put in every 4000: a no-op where a run begins, a byte of a
            // run elsewhere, read either way by the plain rule.
            QByteArray packed = pack(raw.mid(from, bytes));
            for (qsizetype k = 0; k < packed.size(); k += 4000)
                packed.insert(k, char(-128));
            if (s + 1 == strips)
                packed.truncate(qsizetype(packed.size() * c.keep));
            at.push_back(uint32_t(data.size()));
            count.push_back(uint32_t(packed.size()));
            data += packed;
        }
        TMemoryStream ms(
            stripsTiff(kW, kH, c.rgb ? Form::Rgb : Form::Grey, c.rowsPerStrip, data, at, count, c.lsbFirst));
        TBitmap bmp;
        TIOParamsVals params;
        TProgressRec progress;
        ASSERT_EQ(ReadTIFFStream(ms, bmp, params, progress), 1);
        ASSERT_EQ(bmp.Width(), kW);
        ASSERT_EQ(bmp.Height(), kH);
        for (uint32_t s = 0; s < strips; ++s) {
            const QByteArray got = unpack(data.mid(at[s], count[s]));
            for (uint32_t r = s * c.rowsPerStrip; r < std::min<uint32_t>(kH, (s + 1) * c.rowsPerStrip); ++r) {
                const qsizetype inStrip = qsizetype(r - s * c.rowsPerStrip) * rowBytes;
                const bool whole = got.size() >= inStrip + rowBytes;
                // Bitmap pixels are blue, green, red; grey fills all three; rows that did
                // not come out whole are white.
                QByteArray want(3 * kW, char(0xFF));
                for (int x = 0; whole && x < kW; ++x)
                    for (int k = 0; k < 3; ++k)
                        want[3 * x + k] = got[inStrip + (c.rgb ? 3 * x + 2 - k : x)];
                ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(bmp.ScanLine(int(r))), 3 * kW), want) << "row " << r;
            }
        }
    }
}

}  // namespace

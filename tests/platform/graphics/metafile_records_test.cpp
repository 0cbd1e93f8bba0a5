// One small metafile per record kind, drawn and checked at key points and areas against
// what its records say: clipping, hatches, pen widths, rotated and clipped text, paths,
// transforms and bitmaps, in enhanced and Windows metafiles alike.

#include "common/metafile_samples.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/metafile.h"

#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

using namespace wmftest;

namespace {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0, kYellow = 0x00FFFF;
constexpr uint32_t kNullPen = 0x80000008u;

// How many pixels of an area have a colour: between min and max.
struct Area {
    QRect rect;
    QRgb color;
    int min, max;
};
Area at(int x, int y, QRgb c) { return {QRect(x, y, 1, 1), c, 1, 1}; }
Area some(QRect r, QRgb c) { return {r, c, 1, INT_MAX}; }
Area none(QRect r, QRgb c) { return {r, c, 0, 0}; }
const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255),
           black = qRgb(0, 0, 0), yellow = qRgb(255, 255, 0);

int countColor(const QImage& img, const QRect& r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.rect().contains(x, y) && img.pixel(x, y) == c;
    return n;
}

// Points as 16-bit pairs, one field each.
int64_t pt16(int x, int y) { return int64_t(uint16_t(x)) | (int64_t(uint16_t(y)) << 16); }

// An enhanced metafile with a solid brush of `color` and the null pen selected.
EmfWriter emfWith(uint32_t color)
{
    EmfWriter e;
    e.rec(39, {1, 0, color, 0});  // CREATEBRUSHINDIRECT
    e.rec(37, {1});
    e.rec(37, {kNullPen});
    return e;
}
void emfFont(EmfWriter& e, int height, int escapement)
{
    QByteArray face(64, '\0');
    const QString name = QStringLiteral("DejaVu Sans");
    std::memcpy(face.data(), name.utf16(), size_t(name.size()) * 2);
    e.rec(82, {2, height, 0, escapement, escapement, 400, 0, 0}, face);  // EXTCREATEFONTINDIRECTW
    e.rec(37, {2});
}
// ExtTextOutW at (x, y) with options and a box.
void emfText(EmfWriter& e, int x, int y, const QString& text, int options, QRect box)
{
    QByteArray str(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    e.rec(84,
          {0, 0, 0, 0, 1, 0, 0, x, y, text.size(), 76, options, box.left(), box.top(), box.right() + 1,
           box.bottom() + 1, 0},
          str);
}
// A DIB header of w × h at `bits`, with `colours` table entries following.
QByteArray dibHeader(int w, int h, int bits, int compression, int imageSize, int colours)
{
    QByteArray d;
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)})
        WmfWriter::put32(d, v);
    WmfWriter::put16(d, 1);
    WmfWriter::put16(d, uint16_t(bits));
    for (uint32_t v : {uint32_t(compression), uint32_t(imageSize), 0u, 0u, uint32_t(colours), 0u})
        WmfWriter::put32(d, v);
    return d;
}
// A 2 × 2 bitmap, bottom row red and green, top row blue and white.
QByteArray quadrantDib()
{
    return dibHeader(2, 2, 24, 0, 16, 0) + QByteArray::fromHex("0000ff00ff000000ff0000ffffff0000");
}

WmfWriter wmfWith(uint32_t color)
{
    WmfWriter w;
    w.rec(0x02FC, {0, lo(color), hi(color), 0});  // brush 0
    w.rec(0x02FA, {5, 0, 0, 0, 0});               // pen 1 null
    w.rec(0x012D, {0});
    w.rec(0x012D, {1});
    return w;
}
void wmfFont(WmfWriter& w, int charset)
{
    w.rec(0x02FB, {-20, 0, 0, 0, 400, 0, charset << 8, 0, 0, 0x6544, 0x616A, 0x7556, 0x5320, 0x6E61, 0x0073});
    w.rec(0x012D, {0});  // font 0 "DejaVu Sans"
}

struct Case {
    const char* name;
    QByteArray file;
    std::vector<Area> areas;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    const QRect whole(0, 0, 96, 96);
    {
        EmfWriter e = emfWith(kRed);
        e.rec(30, {10, 10, 50, 40});  // INTERSECTCLIPRECT
        e.rec(43, {0, 0, 96, 96});
        out.push_back({"emf intersect clip", e.build(96, 96), {at(20, 20, red), at(70, 70, white), at(5, 5, white)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(29, {10, 10, 50, 50});  // EXCLUDECLIPRECT
        e.rec(43, {0, 0, 96, 96});
        out.push_back({"emf exclude clip", e.build(96, 96), {at(20, 20, white), at(70, 70, red), at(5, 5, red)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(75, {48, 5, 32, 1, 1, 16, 60, 60, 90, 90, 60, 60, 90, 90});  // EXTSELECTCLIPRGN copy
        e.rec(43, {0, 0, 96, 96});
        out.push_back({"emf region clip", e.build(96, 96), {at(70, 70, red), at(20, 20, white), at(92, 92, white)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(59, {});  // BEGINPATH
        e.rec(43, {20, 20, 60, 60});
        e.rec(60, {});   // ENDPATH
        e.rec(67, {1});  // SELECTCLIPPATH and
        e.rec(43, {0, 0, 96, 96});
        out.push_back({"emf clip path", e.build(96, 96), {at(40, 40, red), at(80, 80, white), at(10, 10, white)}});
    }
    {
        EmfWriter e;
        e.rec(39, {1, 2, kBlue, 4});  // hatched brush, cross
        e.rec(37, {1});
        e.rec(37, {kNullPen});
        e.rec(25, {kYellow});  // SETBKCOLOR
        e.rec(43, {0, 0, 96, 96});
        out.push_back({"emf hatch",
                       e.build(96, 96),
                       {{QRect(10, 10, 40, 40), blue, 100, 900}, {QRect(10, 10, 40, 40), yellow, 700, 1500}}});
    }
    {
        EmfWriter e;
        e.rec(38, {1, 0, 6, 0, kBlack});  // CREATEPEN width 6
        e.rec(37, {1});
        e.rec(27, {10, 48});  // MOVETOEX
        e.rec(54, {86, 48});  // LINETO
        out.push_back({"emf pen width",
                       e.build(96, 96),
                       {at(48, 46, black), at(48, 49, black), at(48, 42, white), at(48, 53, white)}});
    }
    {
        EmfWriter e;
        e.rec(95, {1, 0, 0, 0, 0, 0x10000 | 0x200, 10, 0, kBlue, 0, 0});  // EXTCREATEPEN geometric flat 10
        e.rec(37, {1});
        e.rec(27, {20, 48});
        e.rec(54, {76, 48});
        out.push_back({"emf extended pen",
                       e.build(96, 96),
                       {at(48, 44, blue), at(48, 51, blue), at(48, 40, white), at(17, 48, white), at(22, 48, blue)}});
    }
    {
        EmfWriter e;
        emfFont(e, -20, 900);
        emfText(e, 48, 90, QStringLiteral("HHHH"), 0, QRect());
        out.push_back(
            {"emf rotated text",
             e.build(96, 96),
             {some(QRect(48, 20, 30, 71), black), none(QRect(0, 0, 46, 96), black), none(QRect(0, 0, 96, 20), black)}});
    }
    {
        EmfWriter e;
        emfFont(e, -20, 0);
        emfText(e, 10, 15, QStringLiteral("WWWWWWWW"), 4, QRect(10, 10, 30, 30));
        out.push_back({"emf clipped text",
                       e.build(96, 96),
                       {some(QRect(10, 10, 30, 30), black), none(QRect(40, 0, 56, 96), black)}});
    }
    {
        EmfWriter e = emfWith(kGreen);
        e.rec(86, {10, 10, 86, 86, 3, pt16(10, 10), pt16(86, 10), pt16(48, 86)});  // POLYGON16
        out.push_back({"emf polygon16", e.build(96, 96), {at(48, 30, green), at(10, 80, white), at(80, 60, white)}});
    }
    {
        EmfWriter e = emfWith(kGreen);
        e.rec(8, {10, 10, 86, 86, 2, 6, 3, 3, 10, 10, 40, 10, 10, 40, 86, 86, 56, 86, 86, 56});  // POLYPOLYGON
        out.push_back({"emf polypolygon", e.build(96, 96), {at(15, 15, green), at(80, 80, green), at(48, 48, white)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(47, {10, 10, 86, 86, 86, 48, 48, 10});  // PIE east to north
        out.push_back({"emf pie", e.build(96, 96), {at(65, 30, red), at(30, 65, white), at(30, 30, white)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(59, {});
        e.rec(27, {10, 10});
        e.rec(89, {0, 0, 0, 0, 2, pt16(86, 10), pt16(48, 86)});  // POLYLINETO16
        e.rec(61, {});                                           // CLOSEFIGURE
        e.rec(60, {});
        e.rec(62, {0, 0, 96, 96});  // FILLPATH
        out.push_back({"emf path fill", e.build(96, 96), {at(48, 30, red), at(10, 80, white), at(80, 60, white)}});
    }
    {
        EmfWriter e;
        const QByteArray dib = quadrantDib();
        e.rec(81, {0, 0, 96, 96, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 96, 96}, dib);  // STRETCHDIBITS
        out.push_back({"emf stretch dib",
                       e.build(96, 96),
                       {at(24, 72, red), at(72, 72, green), at(24, 24, blue), at(72, 24, white)}});
    }
    {
        // a transparent and an opaque blue pixel (premultiplied) over red
        EmfWriter e = emfWith(kRed);
        e.rec(43, {0, 0, 96, 96});
        const QByteArray dib = dibHeader(2, 1, 32, 0, 8, 0) + QByteArray::fromHex("00000000ff0000ff");
        const int64_t one = EmfWriter::f(1);
        e.rec(114, {0, 0, 96, 96, 0, 0, 96, 96, 0x01FF0000, 0, 0, one, 0, 0, one, 0, 0, 0, 0, 108, 40, 148, 8, 2, 1},
              dib);  // ALPHABLEND
        out.push_back({"emf alpha blend", e.build(96, 96), {at(24, 48, red), at(72, 48, blue)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(35, {EmfWriter::f(2), 0, 0, EmfWriter::f(2), 0, 0});  // SETWORLDTRANSFORM × 2
        e.rec(43, {10, 10, 20, 20});
        out.push_back(
            {"emf world transform", e.build(96, 96), {at(30, 30, red), at(15, 15, white), at(45, 45, white)}});
    }
    {
        // turned by 45° about the middle: a bar along the diagonal, not its bounding box
        EmfWriter e = emfWith(kRed);
        const float c = 0.70710678f;
        e.rec(35, {EmfWriter::f(c), EmfWriter::f(c), EmfWriter::f(-c), EmfWriter::f(c), EmfWriter::f(48),
                   EmfWriter::f(48)});
        e.rec(43, {-40, -5, 40, 5});
        out.push_back({"emf turned rectangle",
                       e.build(96, 96),
                       {at(48, 48, red), at(69, 69, red), at(69, 27, white), at(27, 69, white)}});
    }
    {
        EmfWriter e = emfWith(kRed);
        e.rec(17, {8});        // SETMAPMODE anisotropic
        e.rec(9, {200, 200});  // SETWINDOWEXTEX
        e.rec(11, {96, 96});   // SETVIEWPORTEXTEX
        e.rec(43, {0, 0, 100, 100});
        out.push_back({"emf anisotropic", e.build(96, 96), {at(40, 40, red), at(60, 60, white)}});
    }
    {
        EmfWriter e;
        const QByteArray dib = quadrantDib();
        e.rec(94, {1, 0, 32, 40, 72, 16}, dib);  // CREATEDIBPATTERNBRUSHPT
        e.rec(37, {1});
        e.rec(37, {kNullPen});
        e.rec(43, {0, 0, 96, 96});
        out.push_back({"emf pattern brush",
                       e.build(96, 96),
                       {some(QRect(10, 10, 10, 10), red), some(QRect(10, 10, 10, 10), blue), none(whole, black)}});
    }
    {
        // a y axis pointing up: the pie still runs counterclockwise on the page
        WmfWriter w = wmfWith(kRed);
        w.rec(0x020B, {96, 0});                           // window origin (y, x)
        w.rec(0x020C, {-96, 96});                         // window extent, y up
        w.rec(0x081A, {86, 48, 48, 86, 10, 86, 86, 10});  // PIE east to north
        out.push_back(
            {"wmf pie with y up", w.build(96, 96, 96, 2), {at(65, 30, red), at(30, 65, white), at(30, 30, white)}});
    }
    {
        // a run-length bitmap, then one that cannot be read, then a rectangle
        WmfWriter w = wmfWith(kGreen);
        const QByteArray rle = QByteArray::fromHex("0400000004010001");
        const QByteArray dib = dibHeader(4, 2, 8, 1, rle.size(), 2) + QByteArray::fromHex("0000ff00ff000000") + rle;
        w.rec(0x0F43, {0x20, 0xCC, 0, 2, 4, 0, 0, 96, 96, 0, 0}, dib);
        w.rec(0x0F43, {0x20, 0xCC, 0, 2, 4, 0, 0, 96, 96, 0, 0}, dibHeader(4, 2, 8, 7, 4, 0));
        w.rec(0x041B, {56, 56, 40, 40});
        out.push_back(
            {"wmf rle bitmap", w.build(96, 96, 96, 2), {at(10, 80, red), at(10, 10, blue), at(48, 48, green)}});
    }
    {
        WmfWriter w;
        wmfFont(w, 0);
        w.rec(0x0A32, {15, 10, 8, 4, 10, 10, 40, 40}, QByteArray("WWWWWWWW"));  // clipped
        out.push_back({"wmf clipped text",
                       w.build(96, 96, 96, 3),
                       {some(QRect(10, 10, 30, 30), black), none(QRect(40, 0, 56, 96), black)}});
    }
    {
        // no placeable header and no window extent: the drawing's own box
        WmfWriter w = wmfWith(kRed);
        w.rec(0x041B, {60, 120, 10, 20});
        out.push_back({"wmf without extent",
                       w.build(96, 96, 96, 2).mid(22),
                       {at(50, 25, red), at(0, 0, red), at(99, 49, red), none(QRect(0, 0, 100, 50), white)}});
    }
    return out;
}

}  // namespace

TEST(MetafileRecords, DrawAsTheirRecordsSay)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        QImage img;
        ASSERT_NO_THROW(img = PlayMetafile(c.file));
        for (const Area& a : c.areas) {
            const int n = countColor(img, a.rect, a.color);
            EXPECT_TRUE(n >= a.min && n <= a.max)
                << n << " pixels of " << std::hex << a.color << std::dec << " in " << a.rect.x() << "," << a.rect.y()
                << " " << a.rect.width() << "×" << a.rect.height();
        }
    }
}

TEST(MetafileRecords, TextBytesFollowTheFontCharacterSet)
{
    // ANSI bytes for € – “ ” draw as the same characters given as UTF-16 in an enhanced
    // metafile; as symbol bytes they stay control codes and draw otherwise.
    auto wmf = [](int charset) {
        WmfWriter w;
        wmfFont(w, charset);
        w.rec(0x0A32, {10, 10, 4, 0}, QByteArray::fromHex("80969394"));
        return PlayMetafile(w.build(96, 96, 96, 3));
    };
    EmfWriter e;
    emfFont(e, -20, 0);
    emfText(e, 10, 10, QStringLiteral(u"€–“”"), 0, QRect());
    const QImage wide = PlayMetafile(e.build(96, 96));
    EXPECT_GT(countColor(wide, QRect(0, 0, 96, 96), black), 20);
    EXPECT_EQ(wmf(0), wide);
    EXPECT_NE(wmf(2), wide);
}

// Playing metafile records over QPainter: objects, coordinates, shapes and text.
#include "platform/core/little_endian.h"
#include "platform/graphics/wmf_player.h"

#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/graphics/metafile_budget.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringDecoder>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void bad(const char* german, const char* english) { throw EInvalidGraphic(ReasonText(german, english)); }

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
// A file of nothing but SAVEDC records would otherwise grow the saved states with its
// size; deeper saves are counted, not stored, and restoring one of them returns to the
// deepest stored state.
constexpr size_t kMaxSavedStates = 1024;
// Each exclusion costs time in the clip region's size, and each excluded rectangle can
// add several: past this many rectangles further exclusions are dropped, so playing
// stays linear in the file's size.
constexpr int kMaxClipRects = 1024;
// Not a raster operation: the bitmap is drawn over what lies beneath by its alpha.
constexpr uint32_t kAlphaBlend = 0xFF000000u;

QColor colorRef(uint32_t c) { return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); }

struct Pen {
    int style = 0;  // PS_SOLID
    int width = 0;
    QColor color = Qt::black;
    int cap = Qt::FlatCap, join = Qt::MiterJoin;
};
struct Brush {
    int style = 0;  // BS_SOLID
    int hatch = 0;
    QColor color = Qt::white;
    QImage pattern;
};
struct Font {
    int height = 0;
    int weight = 400;
    bool italic = false, underline = false, strike = false;
    int escapement = 0;
    int charset = 0;  // ANSI
    QString face = QStringLiteral("DejaVu Sans");
};
struct Object {
    enum Kind { Empty, PenObj, BrushObj, FontObj, Other } kind = Empty;
    Pen pen;
    Brush brush;
    Font font;
};

struct DC {
    double wox = 0, woy = 0, wex = 1, wey = 1;
    Pen pen;
    Brush brush;
    Font font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = 2;  // OPAQUE
    int textAlign = 0;
    int polyFill = 1;  // ALTERNATE
    QPointF pos;
    // enhanced metafiles: the page mapping, the world transform, and both together
    // with the frame's placement (logical units to painter pixels)
    int mapMode = 1;  // MM_TEXT
    double vox = 0, voy = 0, vex = 1, vey = 1;
    QTransform world;
    QTransform xf;
    bool clockwise = false;  // arc direction
};

// Windows-1252 at 0x80–0x9F, where it differs from Latin-1 (unassigned codes kept).
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code page of a font's character set; 0 for Windows-1252.
const char* charsetCodePage(int charset)
{
    switch (charset) {
    case 77: return "macintosh";
    case 128: return "Shift_JIS";
    case 129: return "windows-949";
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    case 255: return "IBM437";
    default: return nullptr;
    }
}

// Text bytes as the font's character set says: the symbol set byte for byte, the ANSI
// and default sets (and any set this system has no converter for) as Windows-1252.
QString decodeText(const QByteArray& bytes, int charset)
{
    if (charset == 2)  // SYMBOL
        return QString::fromLatin1(bytes);
    if (const char* name = charsetCodePage(charset)) {
        QStringDecoder dec(name);
        if (dec.isValid())
            return dec.decode(bytes);
    }
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

class Player {
public:
    Player(const uint8_t* d, size_t n, const TWmfInfo& info, QPainter& p, const TRect& dest)
        : d_(d), n_(n), info_(info), p_(p), dest_(dest),
          budget_(int64_t(n), QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()))
    {
        if (info.Placeable || info.BoxFromDrawing) {
            dc_.wox = info.BoxLeft;
            dc_.woy = info.BoxTop;
            dc_.wex = info.BoxRight - info.BoxLeft;
            dc_.wey = info.BoxBottom - info.BoxTop;
        } else {
            dc_.wex = dest.Width();
            dc_.wey = dest.Height();
        }
        if (dc_.wex == 0)
            dc_.wex = 1;
        if (dc_.wey == 0)
            dc_.wey = 1;
        const uint16_t objects = le16(d + info.RecordsOffset + 10);
        objects_.resize(objects);
    }
    // An enhanced metafile: its frame, from hundredths of a millimetre on the reference
    // device, fills dest.
    Player(const uint8_t* d, size_t n, QPainter& p, const TRect& dest)
        : d_(d), n_(n), p_(p), dest_(dest),
          budget_(int64_t(n), QRectF(dest.Left, dest.Top, dest.Width(), dest.Height())), emf_(true)
    {
        auto i32 = [d](size_t at) { return double(int32_t(le32(d + at))); };
        devPxPerMmX_ = i32(80) > 0 && i32(72) > 0 ? i32(72) / i32(80) : 96 / 25.4;
        devPxPerMmY_ = i32(84) > 0 && i32(76) > 0 ? i32(76) / i32(84) : 96 / 25.4;
        const bool sized = i32(80) > 0 && i32(72) > 0 && i32(84) > 0 && i32(76) > 0;
        auto fx = [&](size_t at) { return sized ? i32(at) * i32(72) / (100 * i32(80)) : i32(at) / 100 * devPxPerMmX_; };
        auto fy = [&](size_t at) { return sized ? i32(at) * i32(76) / (100 * i32(84)) : i32(at) / 100 * devPxPerMmY_; };
        double l = fx(24), t = fy(28), r = fx(32), b = fy(36);
        if (std::fabs(r - l) < 1e-9 || std::fabs(b - t) < 1e-9) {
            l = i32(8), t = i32(12), r = i32(16), b = i32(20);  // the bounds, in device pixels
            if (r == l || b == t)
                r = l + 1, b = t + 1;
        }
        devToDest_ = QTransform::fromTranslate(-l, -t) *
                     QTransform::fromScale(dest.Width() / (r - l), dest.Height() / (b - t)) *
                     QTransform::fromTranslate(dest.Left, dest.Top);
        objects_.resize(le16(d + 56));
        updateEmfTransform();
    }

    void play() { playWith(&Player::records); }
    void playEmf() { playWith(&Player::emfRecords); }

private:
    // Plays the records aliased and clipped to dest; a refusal halfway leaves the painter
    // as it was given.
    void playWith(void (Player::*records)())
    {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setRenderHint(QPainter::TextAntialiasing, false);
        p_.setClipRect(QRect(dest_.Left, dest_.Top, dest_.Width(), dest_.Height()));
        try {
            (this->*records)();
        } catch (...) {
            restoreAll();
            throw;
        }
        restoreAll();
    }

    void records()
    {
        size_t pos = size_t(info_.RecordsOffset) + 18;
        while (n_ - pos >= 6) {
            const uint32_t words = le32(d_ + pos);
            const uint16_t func = le16(d_ + pos + 4);
            if (words < 3 || uint64_t(words) * 2 > n_ - pos)
                break;
            if (func == 0)
                break;
            rec_ = d_ + pos + 6;
            count_ = (size_t(words) * 2 - 6) / 2;
            record(func);
            pos += size_t(words) * 2;
        }
    }
    void restoreAll()
    {
        while (saved_ > 0) {
            p_.restore();
            --saved_;
        }
        p_.restore();
    }

    // Parameter i (16-bit words) of the current record; callers check count_ first.
    int16_t s(size_t i) const { return int16_t(le16(rec_ + 2 * i)); }
    uint16_t u(size_t i) const { return le16(rec_ + 2 * i); }
    uint32_t u32(size_t i) const { return uint32_t(u(i)) | (uint32_t(u(i + 1)) << 16); }

    // Painter pixels per logical unit along each axis.
    double sx() const { return emf_ ? std::hypot(dc_.xf.m11(), dc_.xf.m12()) : dest_.Width() / dc_.wex; }
    double sy() const { return emf_ ? std::hypot(dc_.xf.m21(), dc_.xf.m22()) : dest_.Height() / dc_.wey; }
    QPointF map(double x, double y) const
    {
        if (emf_)
            return dc_.xf.map(QPointF(x, y));
        return QPointF(dest_.Left + (x - dc_.wox) * sx(), dest_.Top + (y - dc_.woy) * sy());
    }
    QRectF mapRect(double l, double t, double r, double b) const
    {
        const QPointF a = map(l, t), c = map(r, b);
        double x1 = std::round(std::min(a.x(), c.x())), x2 = std::round(std::max(a.x(), c.x()));
        double y1 = std::round(std::min(a.y(), c.y())), y2 = std::round(std::max(a.y(), c.y()));
        return QRectF(x1, y1, x2 - x1, y2 - y1);
    }

    QPen qpen() const
    {
        const Pen& pn = dc_.pen;
        if (pn.style == 5)
            return QPen(Qt::NoPen);
        double w = pn.width * std::fabs(sx());
        if (!(w >= 1) || !std::isfinite(w))
            w = 1;
        // a pen far wider than any picture covers the same pixels as one of this width
        w = std::min(w, 1e7);
        QPen q(pn.color);
        q.setWidthF(std::round(w) > 1 ? std::round(w) : 0);
        switch (pn.style) {
        case 1: q.setStyle(Qt::DashLine); break;
        case 2: q.setStyle(Qt::DotLine); break;
        case 3: q.setStyle(Qt::DashDotLine); break;
        case 4: q.setStyle(Qt::DashDotDotLine); break;
        default: q.setStyle(Qt::SolidLine); break;
        }
        q.setCapStyle(Qt::PenCapStyle(pn.cap));
        q.setJoinStyle(Qt::PenJoinStyle(pn.join));
        return q;
    }

    QBrush qbrush() const
    {
        const Brush& b = dc_.brush;
        switch (b.style) {
        case 1: return QBrush(Qt::NoBrush);
        case 2: {
            static const Qt::BrushStyle h[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(b.color, b.hatch >= 0 && b.hatch < 6 ? h[b.hatch] : Qt::SolidPattern);
        }
        case 3:
        case 5:
            if (!b.pattern.isNull())
                return QBrush(b.pattern);
            return QBrush(b.color);
        default: return QBrush(b.color);
        }
    }

    // Hatched brushes show the background colour between their lines in opaque mode.
    // Between the begin and end of a path shapes are collected, not drawn.
    void fillShape(const QPainterPath& path)
    {
        if (recording_)
            return;
        const QBrush br = qbrush();
        if (br.style() == Qt::NoBrush)
            return;
        const bool hatched = dc_.brush.style == 2 && dc_.bkMode == 2;
        budget_.Fill(path, br.style() != Qt::SolidPattern || hatched);
        if (hatched)
            p_.fillPath(path, dc_.bkColor);
        p_.fillPath(path, br);
    }
    void strokeShape(const QPainterPath& path)
    {
        if (recording_) {
            path_.addPath(path);
            return;
        }
        const QPen pen = qpen();
        if (pen.style() == Qt::NoPen)
            return;
        budget_.Stroke(path, pen.widthF());
        p_.strokePath(path, pen);
    }

    // GDI rectangles leave out their right and bottom edge: the outline runs on the
    // last pixel inside.
    QRectF outlineRect(const QRectF& r) const { return r.adjusted(0, 0, -1, -1); }

    void rectangleLike(int kind, size_t base)
    {
        // bottom, right, top, left from base
        const QRectF r = mapRect(s(base + 3), s(base + 2), s(base + 1), s(base));
        boxShape(kind, r, kind == 2 ? s(1) : 0, kind == 2 ? s(0) : 0);
    }

    // A rectangle (0), ellipse (1) or rounded rectangle (2) on the painter; the corner in
    // logical units.
    void boxShape(int kind, const QRectF& r, double cornerW, double cornerH)
    {
        if (r.width() < 1 || r.height() < 1)
            return;
        QPainterPath fill, line;
        if (kind == 0) {
            fill.addRect(r);
            line.addRect(outlineRect(r));
        } else if (kind == 1) {
            fill.addEllipse(r);
            line.addEllipse(outlineRect(r));
        } else {
            const double rw = std::fabs(cornerW * sx()) / 2, rh = std::fabs(cornerH * sy()) / 2;
            fill.addRoundedRect(r, rw, rh);
            line.addRoundedRect(outlineRect(r), rw, rh);
        }
        fillShape(fill);
        strokeShape(line);
    }

    void arcLike(int kind)
    {
        if (count_ < 8)
            return;
        arcShape(kind, mapRect(s(7), s(6), s(5), s(4)), map(s(3), s(2)), map(s(1), s(0)));
    }

    // An arc (0), pie (1) or chord (2) in the painter's box from the ray through st to
    // the ray through en.
    void arcShape(int kind, const QRectF& box, const QPointF& st, const QPointF& en)
    {
        const QRectF r = outlineRect(box);
        if (r.width() <= 0 || r.height() <= 0)
            return;
        const QPointF c = r.center();
        const double a0 = std::atan2(-(st.y() - c.y()) * r.width(), (st.x() - c.x()) * r.height()) * 180 / M_PI;
        const double a1 = std::atan2(-(en.y() - c.y()) * r.width(), (en.x() - c.x()) * r.height()) * 180 / M_PI;
        // Windows metafiles play in the compatible mode: counterclockwise on the device
        // whatever the mapping. Enhanced ones go in the chosen direction in logical
        // space, which a mirrored mapping turns around.
        const bool ccw = !emf_ || ((dc_.xf.determinant() > 0) != dc_.clockwise);
        double span = ccw ? a1 - a0 : a0 - a1;
        while (span <= 0)
            span += 360;
        while (span > 360)
            span -= 360;
        if (!ccw)
            span = -span;
        QPainterPath path;
        if (kind == 0) {
            path.arcMoveTo(r, a0);
            path.arcTo(r, a0, span);
            strokeShape(path);
            return;
        }
        if (kind == 1) {
            path.moveTo(c);
            path.arcTo(r, a0, span);
            path.closeSubpath();
        } else {
            path.arcMoveTo(r, a0);
            path.arcTo(r, a0, span);
            path.closeSubpath();
        }
        fillShape(path);
        strokeShape(path);
    }

    QPolygonF points(size_t first, int n) const
    {
        QPolygonF poly;
        poly.reserve(n);
        for (int i = 0; i < n; ++i)
            poly << map(s(first + 2 * size_t(i)), s(first + 2 * size_t(i) + 1));
        return poly;
    }

    // Text at (x, y) in logical units. With a box, option 2 fills it with the background
    // colour and option 4 clips the text to it; advances (logical units) place each
    // character where the file says.
    void text(double x, double y, const QString& str, const QRectF* box, int options,
              const std::vector<double>& advances = {})
    {
        const Font& f = dc_.font;
        QFont qf(f.face);
        qf.setStyleStrategy(QFont::NoAntialias);
        double px = std::fabs(f.height * sy());
        if (px < 1)
            px = 12;
        // glyphs larger than the picture show nothing more and would only take time
        px = std::min(px, 2.0 * std::max(dest_.Width(), dest_.Height()) + 16);
        qf.setPixelSize(std::max(1, int(std::lround(px))));
        if (f.height > 0) {
            // a positive height is the cell height: shrink to fit ascent + descent
            const QFontMetricsF fm(qf);
            if (fm.height() > 0)
                qf.setPixelSize(std::max(1, int(std::lround(px * px / fm.height()))));
        }
        qf.setBold(f.weight >= 600);
        qf.setItalic(f.italic);
        qf.setUnderline(f.underline);
        qf.setStrikeOut(f.strike);
        const QFontMetricsF fm(qf);
        QPointF at = (dc_.textAlign & 1) ? dc_.pos : map(x, y);
        const bool placed = !advances.empty() && advances.size() >= size_t(str.size());
        double w = 0;
        if (placed)
            for (qsizetype i = 0; i < str.size(); ++i)
                w += advances[size_t(i)] * sx();
        else
            w = fm.horizontalAdvance(str);
        const int h = dc_.textAlign & 6;
        double dx = h == 6 ? -w / 2 : h == 2 ? -w : 0;
        const int v = dc_.textAlign & 24;
        double dy = v == 24 ? 0 : v == 8 ? -fm.descent() : fm.ascent();
        const double angle = f.escapement / 10.0 + worldAngle();
        const QTransform glyphs = QTransform::fromTranslate(at.x(), at.y()).rotate(-angle);
        budget_.Text(glyphs.mapRect(QRectF(dx, dy - fm.ascent(), w, fm.ascent() + fm.descent())), int(str.size()));
        if (box && (options & 2))
            budget_.FillRect(inFrame(*box));
        p_.save();
        if (box && (options & 4))
            p_.setClipRect(inFrame(*box), Qt::IntersectClip);
        if (box && (options & 2))
            p_.fillRect(inFrame(*box), dc_.bkColor);
        p_.translate(at);
        if (angle != 0)
            p_.rotate(-angle);
        if (dc_.bkMode == 2)
            p_.fillRect(QRectF(dx, dy - fm.ascent(), w, fm.ascent() + fm.descent()), dc_.bkColor);
        p_.setFont(qf);
        p_.setPen(dc_.textColor);
        if (placed) {
            double cx = dx;
            for (qsizetype i = 0; i < str.size(); ++i) {
                p_.drawText(QPointF(cx, dy), QString(str[i]));
                cx += advances[size_t(i)] * sx();
            }
        } else {
            p_.drawText(QPointF(dx, dy), str);
        }
        p_.restore();
        if (dc_.textAlign & 1)
            dc_.pos = at + QPointF(h == 2 ? -w : w, 0);
    }

    // A DIB placed into the logical rectangle (x, y, w, h) from its source rectangle.
    void blit(double x, double y, double w, double h, int srcX, int srcY, int srcW, int srcH, size_t dibWord,
              uint32_t rop)
    {
        QRectF target = mapRect(x, y, x + w, y + h);
        // patterns and raster operations are drawn through a slower path than copies
        budget_.FillRect(target, dibWord >= count_ ? rop == 0x00F00021 && qbrush().style() != Qt::SolidPattern
                                                   : rop == 0x008800C6 || rop == 0x00EE0086 || rop == 0x00660046);
        if (dibWord >= count_) {
            // no bitmap: a pattern operation
            if (rop == 0x00F00021)
                p_.fillRect(target, qbrush());
            else if (rop == 0x00000042)
                p_.fillRect(target, Qt::black);
            else if (rop == 0x00FF0062)
                p_.fillRect(target, Qt::white);
            return;
        }
        const uint8_t* dib = rec_ + 2 * dibWord;
        const size_t size = (count_ - dibWord) * 2;
        QImage img;
        try {
            img = DecodeWmfDib(dib, size);
        } catch (const EInvalidGraphic&) {
            return;  // a bitmap that cannot be read leaves out its record only
        }
        drawDib(target, img, dib, size, srcX, srcY, srcW, srcH, rop);
    }

    // A decoded DIB (header at dib) placed into the painter's target from its source
    // rectangle, in DIB coordinates (rows from the bottom unless stored top-down, or
    // from the top as a bitmap's rows are).
    void drawDib(const QRectF& target, QImage img, const uint8_t* dib, size_t size, int srcX, int srcY, int srcW,
                 int srcH, uint32_t rop, bool rowsFromTop = false)
    {
        const bool bottomUp = !rowsFromTop && size >= 12 && (le32(dib) == 12 ? true : int32_t(le32(dib + 8)) > 0);
        // run-length pixels the data skip keep what lies beneath
        const bool runLength = size >= 20 && le32(dib) >= 40 && (le32(dib + 16) == 1 || le32(dib + 16) == 2);
        if (srcW == 0 || srcH == 0) {
            srcW = img.width();
            srcH = img.height();
            srcX = srcY = 0;
        }
        // in 64 bits: the corner and size may be any 32-bit numbers
        const int64_t w = std::llabs(int64_t(srcW)), h = std::llabs(int64_t(srcH));
        const int64_t top = bottomUp ? int64_t(img.height()) - srcY - h : int64_t(srcY);
        const int64_t l = std::max<int64_t>(srcX, 0), t = std::max<int64_t>(top, 0);
        const int64_t r = std::min<int64_t>(srcX + w, img.width()), b = std::min<int64_t>(top + h, img.height());
        if (r <= l || b <= t)
            return;
        const QRect src(int(l), int(t), int(r - l), int(b - t));
        p_.save();
        if (rop == 0x008800C6)  // SRCAND
            p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        else if (rop == 0x00EE0086)  // SRCPAINT
            p_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        else if (rop == 0x00660046)  // SRCINVERT
            p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (!runLength && rop != kAlphaBlend)
            img = img.convertToFormat(QImage::Format_RGB32);
        p_.drawImage(target, img, src);
        p_.restore();
    }

    Brush dibBrush(size_t first)
    {
        Brush b;
        b.style = 5;
        if (first < count_) {
            try {
                b.pattern = DecodeWmfDib(rec_ + 2 * first, (count_ - first) * 2).convertToFormat(QImage::Format_RGB32);
            } catch (const EInvalidGraphic&) {
                b.style = 0;
            }
        }
        return b;
    }

    void addObject(const Object& o)
    {
        for (Object& slot : objects_)
            if (slot.kind == Object::Empty) {
                slot = o;
                return;
            }
    }

    void saveDC()
    {
        if (stack_.size() >= kMaxSavedStates) {
            ++uncounted_;
            return;
        }
        stack_.push_back(dc_);
        p_.save();
        ++saved_;
    }

    // Back to save n (n < 0: that many saves back).
    void restoreDC(int64_t n)
    {
        const int64_t depth = int64_t(stack_.size()) + uncounted_;
        int64_t times = n < 0 ? -n : depth - n + 1;
        // The saves that were only counted go first; they return to the deepest
        // state that was stored, which stays stored.
        const int64_t dropped = std::min<int64_t>(std::max<int64_t>(times, 0), uncounted_);
        uncounted_ -= dropped;
        times -= dropped;
        if (dropped > 0 && !stack_.empty()) {
            dc_ = stack_.back();
            p_.restore();
            p_.save();
        }
        while (times-- > 0 && !stack_.empty()) {
            dc_ = stack_.back();
            stack_.pop_back();
            p_.restore();
            --saved_;
        }
        clipRects_ = 0;
    }

    // A painter rectangle cut to the picture, whatever size the file gave.
    QRectF inFrame(const QRectF& r) const
    {
        return r.intersected(QRectF(dest_.Left, dest_.Top, dest_.Width(), dest_.Height()));
    }

    void intersectClip(const QRectF& r)
    {
        p_.setClipRect(inFrame(r), Qt::IntersectClip);
        clipRects_ = 0;  // not known: asked again at the next exclusion
    }

    QRegion currentClip() const
    {
        return p_.hasClipping() ? p_.clipRegion() : QRegion(dest_.Left, dest_.Top, dest_.Width(), dest_.Height());
    }

    void excludeClip(const QRectF& r)
    {
        if (clipRects_ >= kMaxClipRects)
            return;
        const QRegion next = currentClip().subtracted(QRegion(inFrame(r).toRect()));
        p_.setClipRegion(next);
        clipRects_ = next.rectCount();
    }

    // The clip combined with a region of painter pixels: 1 and, 2 or, 3 xor, 4 minus,
    // 5 the region alone; never past the picture's own frame.
    void combineClip(const QRegion& r, int mode)
    {
        if (clipRects_ >= kMaxClipRects && mode != 5)
            return;
        QRegion next;
        switch (mode) {
        case 1: next = currentClip().intersected(r); break;
        case 2: next = currentClip().united(r); break;
        case 3: next = currentClip().xored(r); break;
        case 4: next = currentClip().subtracted(r); break;
        case 5: next = r; break;
        default: return;
        }
        next = next.intersected(QRegion(dest_.Left, dest_.Top, dest_.Width(), dest_.Height()));
        p_.setClipRegion(next);
        clipRects_ = next.rectCount();
    }

    void selectObject(const Object& o)
    {
        if (o.kind == Object::PenObj)
            dc_.pen = o.pen;
        else if (o.kind == Object::BrushObj)
            dc_.brush = o.brush;
        else if (o.kind == Object::FontObj)
            dc_.font = o.font;
    }

    void record(uint16_t func)
    {
        switch (func) {
        case 0x0201:
            if (count_ >= 2)
                dc_.bkColor = colorRef(u32(0));
            break;  // SETBKCOLOR
        case 0x0209:
            if (count_ >= 2)
                dc_.textColor = colorRef(u32(0));
            break;  // SETTEXTCOLOR
        case 0x0102:
            if (count_ >= 1)
                dc_.bkMode = u(0);
            break;  // SETBKMODE
        case 0x012E:
            if (count_ >= 1)
                dc_.textAlign = u(0);
            break;  // SETTEXTALIGN
        case 0x0106:
            if (count_ >= 1)
                dc_.polyFill = u(0);
            break;  // SETPOLYFILLMODE
        case 0x020B:
            if (count_ >= 2) {
                dc_.woy = s(0);
                dc_.wox = s(1);
            }
            break;    // SETWINDOWORG
        case 0x020C:  // SETWINDOWEXT
            if (count_ >= 2 && s(0) != 0 && s(1) != 0) {
                dc_.wey = s(0);
                dc_.wex = s(1);
            }
            break;
        case 0x020F:
            if (count_ >= 2) {
                dc_.woy += s(0);
                dc_.wox += s(1);
            }
            break;    // OFFSETWINDOWORG
        case 0x0410:  // SCALEWINDOWEXT
            if (count_ >= 4 && s(0) && s(2)) {
                dc_.wey = dc_.wey * s(1) / s(0);
                dc_.wex = dc_.wex * s(3) / s(2);
                if (dc_.wex == 0)
                    dc_.wex = 1;
                if (dc_.wey == 0)
                    dc_.wey = 1;
            }
            break;
        case 0x0214:
            if (count_ >= 2)
                dc_.pos = map(s(1), s(0));
            break;    // MOVETO
        case 0x0213:  // LINETO
            if (count_ >= 2) {
                const QPointF to = map(s(1), s(0));
                QPainterPath path;
                path.moveTo(dc_.pos);
                path.lineTo(to);
                strokeShape(path);
                dc_.pos = to;
            }
            break;
        case 0x041B:
            if (count_ >= 4)
                rectangleLike(0, 0);
            break;  // RECTANGLE
        case 0x0418:
            if (count_ >= 4)
                rectangleLike(1, 0);
            break;  // ELLIPSE
        case 0x061C:
            if (count_ >= 6)
                rectangleLike(2, 2);
            break;                       // ROUNDRECT
        case 0x0817: arcLike(0); break;  // ARC
        case 0x081A: arcLike(1); break;  // PIE
        case 0x0830: arcLike(2); break;  // CHORD
        case 0x041F:                     // SETPIXEL
            if (count_ >= 4) {
                const QPointF at = map(s(3), s(2));
                p_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colorRef(u32(0)));
            }
            break;
        case 0x0324:  // POLYGON
        case 0x0325:  // POLYLINE
            if (count_ >= 1) {
                const int n = u(0);
                if (size_t(n) * 2 + 1 > count_ || n < 2)
                    break;
                const QPolygonF poly = points(1, n);
                QPainterPath path;
                path.setFillRule(dc_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
                path.addPolygon(poly);
                if (func == 0x0324) {
                    path.closeSubpath();
                    fillShape(path);
                }
                strokeShape(path);
            }
            break;
        case 0x0538:  // POLYPOLYGON
            if (count_ >= 1) {
                const size_t polys = u(0);
                if (polys + 1 > count_)
                    break;
                size_t total = 0;
                for (size_t i = 0; i < polys; ++i)
                    total += u(1 + i);
                if (1 + polys + 2 * total > count_)
                    break;
                QPainterPath path;
                path.setFillRule(dc_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
                size_t at = 1 + polys;
                for (size_t i = 0; i < polys; ++i) {
                    const int n = u(1 + i);
                    path.addPolygon(points(at, n));
                    path.closeSubpath();
                    at += 2 * size_t(n);
                }
                fillShape(path);
                strokeShape(path);
            }
            break;
        case 0x0521:  // TEXTOUT
            if (count_ >= 1) {
                const int len = u(0);
                const size_t words = (size_t(len) + 1) / 2;
                if (1 + words + 2 > count_)
                    break;
                const QByteArray str(reinterpret_cast<const char*>(rec_ + 2), len);
                text(s(1 + words + 1), s(1 + words), decodeText(str, dc_.font.charset), nullptr, 0);
            }
            break;
        case 0x0A32:  // EXTTEXTOUT
            if (count_ >= 4) {
                const int len = u(2);
                const int options = u(3);
                size_t at = 4;
                QRectF clip;
                const bool hasRect = options & 6;
                if (hasRect) {
                    if (count_ < 8)
                        break;
                    clip = mapRect(s(4), s(5), s(6), s(7));
                    at = 8;
                }
                if (at + (size_t(len) + 1) / 2 > count_)
                    break;
                const QByteArray str(reinterpret_cast<const char*>(rec_ + 2 * at), len);
                text(s(1), s(0), decodeText(str, dc_.font.charset), hasRect ? &clip : nullptr, options);
            }
            break;
        case 0x02FA:  // CREATEPENINDIRECT
            if (count_ >= 5) {
                Object o;
                o.kind = Object::PenObj;
                o.pen.style = u(0) & 15;
                o.pen.width = s(1);
                o.pen.color = colorRef(u32(3));
                addObject(o);
            } else {
                addObject(Object{Object::Other, {}, {}, {}});
            }
            break;
        case 0x02FC:  // CREATEBRUSHINDIRECT
            if (count_ >= 4) {
                Object o;
                o.kind = Object::BrushObj;
                o.brush.style = u(0);
                o.brush.color = colorRef(u32(1));
                o.brush.hatch = u(3);
                addObject(o);
            } else {
                addObject(Object{Object::Other, {}, {}, {}});
            }
            break;
        case 0x0142:  // DIBCREATEPATTERNBRUSH
        {
            Object o;
            o.kind = Object::BrushObj;
            o.brush = dibBrush(2);
            addObject(o);
            break;
        }
        case 0x02FB:  // CREATEFONTINDIRECT
            if (count_ >= 9) {
                Object o;
                o.kind = Object::FontObj;
                o.font.height = s(0);
                o.font.escapement = s(2);
                o.font.weight = s(4);
                const uint8_t* b = rec_ + 10;
                o.font.italic = b[0];
                o.font.underline = b[1];
                o.font.strike = b[2];
                o.font.charset = b[3];
                const size_t faceBytes = std::min<size_t>(32, count_ * 2 - 18);
                QByteArray face(reinterpret_cast<const char*>(rec_ + 18), qsizetype(faceBytes));
                const qsizetype nul = face.indexOf('\0');
                if (nul >= 0)
                    face.truncate(nul);
                if (!face.isEmpty())
                    o.font.face = QString::fromLatin1(face);
                addObject(o);
            } else {
                addObject(Object{Object::Other, {}, {}, {}});
            }
            break;
        case 0x00F7:  // CREATEPALETTE
        case 0x06FF:  // CREATEREGION
        case 0x01F9:  // CREATEPATTERNBRUSH
            addObject(Object{Object::Other, {}, {}, {}});
            break;
        case 0x012D:  // SELECTOBJECT
            if (count_ >= 1 && u(0) < objects_.size())
                selectObject(objects_[u(0)]);
            break;
        case 0x01F0:  // DELETEOBJECT
            if (count_ >= 1 && u(0) < objects_.size())
                objects_[u(0)] = Object{};
            break;
        case 0x001E:  // SAVEDC
            saveDC();
            break;
        case 0x0127:  // RESTOREDC
            if (count_ >= 1)
                restoreDC(s(0));
            break;
        case 0x0416:  // INTERSECTCLIPRECT
            if (count_ >= 4)
                intersectClip(mapRect(s(3), s(2), s(1), s(0)));
            break;
        case 0x0415:  // EXCLUDECLIPRECT
            if (count_ >= 4)
                excludeClip(mapRect(s(3), s(2), s(1), s(0)));
            break;
        case 0x061D:  // PATBLT
            if (count_ >= 6)
                blit(s(5), s(4), s(3), s(2), 0, 0, 0, 0, count_, u32(0));
            break;
        case 0x0940:  // DIBBITBLT
            if (count_ > 9) {
                // rop, ySrc, xSrc, height, width, yDest, xDest, bitmap
                blit(s(7), s(6), s(5), s(4), s(3), s(2), s(5), s(4), 8, u32(0));
            } else if (count_ >= 9) {
                // rop, ySrc, xSrc, reserved, height, width, yDest, xDest
                blit(s(8), s(7), s(6), s(5), 0, 0, 0, 0, count_, u32(0));
            }
            break;
        case 0x0B41:  // DIBSTRETCHBLT
            if (count_ > 11) {
                // rop, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, bitmap
                blit(s(9), s(8), s(7), s(6), s(5), s(4), s(3), s(2), 10, u32(0));
            } else if (count_ >= 11) {
                blit(s(10), s(9), s(8), s(7), 0, 0, 0, 0, count_, u32(0));
            }
            break;
        case 0x0F43:  // STRETCHDIB
            if (count_ > 11)
                // rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest, bitmap
                blit(s(10), s(9), s(8), s(7), s(6), s(5), s(4), s(3), 11, u32(0));
            break;
        case 0x0D33:  // SETDIBTODEV
            if (count_ > 9)
                // usage, scans, startScan, ySrc, xSrc, height, width, yDest, xDest, bitmap
                blit(s(8), s(7), s(6), s(5), s(4), s(3), s(6), s(5), 9, 0x00CC0020);
            break;
        default: break;  // records without a visible effect here
        }
    }

    void emfRecords()
    {
        size_t pos = 0;
        while (n_ - pos >= 8) {
            const uint32_t type = le32(d_ + pos);
            const uint32_t size = le32(d_ + pos + 4);
            if (size < 8 || size % 4 != 0 || size > n_ - pos || type == 14)  // EMR_EOF
                break;
            rec_ = d_ + pos;
            recSize_ = size;
            count_ = 0;
            emfRecord(type);
            pos += size;
        }
    }

    // Fields of the current enhanced record at byte offsets; callers check recSize_.
    int32_t e32(size_t at) const { return int32_t(le32(rec_ + at)); }
    uint32_t eu32(size_t at) const { return le32(rec_ + at); }
    double ef(size_t at) const
    {
        const uint32_t v = le32(rec_ + at);
        float f;
        std::memcpy(&f, &v, sizeof f);
        return double(f);
    }
    QRectF emfRect(size_t at) const { return mapRect(e32(at), e32(at + 4), e32(at + 8), e32(at + 12)); }
    // A block of the current record (offset and size from its fields) behind its fixed part.
    const uint8_t* emfBlock(uint32_t offset, uint32_t size, size_t fixed) const
    {
        if (size == 0 || offset < fixed || offset > recSize_ || size > recSize_ - offset)
            return nullptr;
        return rec_ + offset;
    }
    // count points from byte at, 16-bit or 32-bit coordinates, mapped to the painter.
    bool emfPoints(size_t at, uint64_t count, bool small, QPolygonF& out) const
    {
        const size_t unit = small ? 4 : 8;
        if (at > recSize_ || count > (recSize_ - at) / unit)
            return false;
        out.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* q = rec_ + at + unit * i;
            out << (small ? map(int16_t(le16(q)), int16_t(le16(q + 2))) : map(int32_t(le32(q)), int32_t(le32(q + 4))));
        }
        return true;
    }

    void updateEmfTransform()
    {
        // page units per millimetre for the metric modes (their y axis points up)
        static constexpr double kUnitMm[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
        double kx = 1, ky = 1;
        if (dc_.mapMode >= 2 && dc_.mapMode <= 6) {
            kx = kUnitMm[dc_.mapMode] * devPxPerMmX_;
            ky = -kUnitMm[dc_.mapMode] * devPxPerMmY_;
        } else if (dc_.mapMode == 7 || dc_.mapMode == 8) {
            kx = dc_.vex / dc_.wex;
            ky = dc_.vey / dc_.wey;
            if (dc_.mapMode == 7) {
                const double k = std::min(std::fabs(kx), std::fabs(ky));
                kx = std::copysign(k, kx);
                ky = std::copysign(k, ky);
            }
        }
        const QTransform page(kx, 0, 0, ky, dc_.vox - dc_.wox * kx, dc_.voy - dc_.woy * ky);
        dc_.xf = dc_.world * page * devToDest_;
        const QTransform& x = dc_.xf;
        if (!std::isfinite(x.m11() + x.m12() + x.m21() + x.m22() + x.dx() + x.dy()))
            dc_.xf = devToDest_;  // extents scaled past any number: the device mapping alone
    }

    // The world transform of the record at byte at; false for one that cannot map.
    bool emfXform(size_t at, QTransform& out) const
    {
        double v[6];
        for (int i = 0; i < 6; ++i) {
            v[i] = ef(at + 4 * size_t(i));
            if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1e9)
                return false;
        }
        out = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        return std::fabs(out.determinant()) > 1e-12;
    }

    // Angle of the mapped x axis on the painter, counterclockwise in degrees; only a
    // rotating world transform turns text.
    double worldAngle() const
    {
        if (!emf_ || (dc_.xf.m12() == 0 && dc_.xf.m21() == 0))
            return 0;
        return std::atan2(-dc_.xf.m12(), dc_.xf.m11()) * 180 / M_PI;
    }

    // Lines or Béziers on from the current position: part of the figure being recorded,
    // or drawn with the pen.
    void drawTo(const QPolygonF& pts, bool bezier)
    {
        const qsizetype n = bezier ? pts.size() / 3 * 3 : pts.size();
        if (n == 0)
            return;
        QPainterPath local;
        QPainterPath& path = recording_ ? path_ : local;
        if (path.elementCount() == 0 || path.currentPosition() != dc_.pos)
            path.moveTo(dc_.pos);
        for (qsizetype i = 0; i < n; i += bezier ? 3 : 1) {
            if (bezier)
                path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
            else
                path.lineTo(pts[i]);
        }
        dc_.pos = pts[n - 1];
        if (!recording_)
            strokeShape(local);
    }

    // Polygons (closed and filled), polylines or Béziers, each a figure of its own.
    void emfPoly(const QPolygonF& pts, const std::vector<uint32_t>& counts, int kind)
    {
        QPainterPath path;
        path.setFillRule(dc_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
        qsizetype at = 0;
        for (uint32_t c : counts) {
            const QPolygonF part = pts.mid(at, qsizetype(c));
            at += qsizetype(c);
            if (part.isEmpty())
                continue;
            if (kind == 2) {
                path.moveTo(part[0]);
                for (qsizetype i = 1; i + 2 < part.size(); i += 3)
                    path.cubicTo(part[i], part[i + 1], part[i + 2]);
                continue;
            }
            path.addPolygon(part);
            if (kind == 0)
                path.closeSubpath();
        }
        if (kind == 0)
            fillShape(path);
        strokeShape(path);
    }

    // A DIB of the current record, or a null picture when it cannot be read (its record
    // is then left out).
    QImage emfDib(size_t fields, size_t fixed, const uint8_t*& info, size_t& infoSize) const
    {
        const uint32_t infoOff = eu32(fields), infoBytes = eu32(fields + 4);
        const uint32_t bitsOff = eu32(fields + 8), bitsBytes = eu32(fields + 12);
        info = emfBlock(infoOff, infoBytes, fixed);
        infoSize = infoBytes;
        if (!info)
            return QImage();
        try {
            return DecodeEmfDib(info, infoSize, emfBlock(bitsOff, bitsBytes, fixed), bitsBytes);
        } catch (const EInvalidGraphic&) {
            return QImage();
        }
    }

    // A bitmap transfer: the logical target, the source corner and size in the bitmap's
    // own rows from the top (a size of 0: the whole bitmap), its header fields at
    // `fields`; without a bitmap a pattern operation.
    void emfBlit(double x, double y, double w, double h, int srcX, int srcY, int srcW, int srcH, size_t fields,
                 size_t fixed, uint32_t rop, bool rowsFromTop)
    {
        if (eu32(fields + 4) == 0) {
            blit(x, y, w, h, 0, 0, 0, 0, 0, rop);
            return;
        }
        const uint8_t* info = nullptr;
        size_t infoSize = 0;
        const QImage img = emfDib(fields, fixed, info, infoSize);
        if (img.isNull())
            return;
        drawDib(mapRect(x, y, x + w, y + h), img, info, infoSize, srcX, srcY, srcW, srcH, rop, rowsFromTop);
    }

    // Under a world transform that turns or shears, the shape of the current record (box
    // at byte 8, corner or rays behind it) is built in logical units and mapped as a
    // whole: rectangle 0, ellipse 1, rounded rectangle 2, arc 3, pie 4, chord 5. False
    // when the mapping keeps the axes.
    bool turnedShape(int kind)
    {
        if (dc_.xf.m12() == 0 && dc_.xf.m21() == 0)
            return false;
        const QRectF r = QRectF(QPointF(e32(8), e32(12)), QPointF(e32(16), e32(20))).normalized();
        if (r.width() <= 0 || r.height() <= 0)
            return true;
        QPainterPath path;
        if (kind == 0) {
            path.addRect(r);
        } else if (kind == 1) {
            path.addEllipse(r);
        } else if (kind == 2) {
            path.addRoundedRect(r, std::fabs(double(e32(24))) / 2, std::fabs(double(e32(28))) / 2);
        } else {
            const QPointF c = r.center();
            auto angle = [&](size_t at) {
                return std::atan2(-(e32(at + 4) - c.y()) * r.width(), (e32(at) - c.x()) * r.height()) * 180 / M_PI;
            };
            const double a0 = angle(24), a1 = angle(32);
            double span = dc_.clockwise ? a0 - a1 : a1 - a0;
            if (span <= 0)
                span += 360;
            if (dc_.clockwise)
                span = -span;
            if (kind == 4)
                path.moveTo(c);
            else
                path.arcMoveTo(r, a0);
            path.arcTo(r, a0, span);
            if (kind != 3)
                path.closeSubpath();
        }
        path = dc_.xf.map(path);
        if (kind != 3)
            fillShape(path);
        strokeShape(path);
        return true;
    }

    Object stockObject(uint32_t k) const
    {
        Object o;
        static const int grey[] = {255, 192, 128, 64, 0};
        if (k <= 4 || k == 18) {
            o.kind = Object::BrushObj;
            const int g = k == 18 ? 255 : grey[k];
            o.brush.color = QColor(g, g, g);
        } else if (k == 5) {
            o.kind = Object::BrushObj;
            o.brush.style = 1;
        } else if (k == 6 || k == 7 || k == 19) {
            o.kind = Object::PenObj;
            o.pen.color = k == 6 ? Qt::white : Qt::black;
        } else if (k == 8) {
            o.kind = Object::PenObj;
            o.pen.style = 5;
        } else if (k >= 10 && k <= 17 && k != 15) {
            o.kind = Object::FontObj;
        }
        return o;
    }

    // Writers that count their handles short still number them: the table grows, to a
    // bound, so that a tiny file cannot ask for a huge one.
    void setObject(uint32_t index, const Object& o)
    {
        constexpr uint32_t kMaxObjects = 4096;
        if (index >= objects_.size() && index < kMaxObjects && o.kind != Object::Empty)
            objects_.resize(index + 1);
        if (index < objects_.size())
            objects_[index] = o;
    }

    void emfText(bool wide)
    {
        if (recSize_ < 76)
            return;
        const uint32_t chars = eu32(44);
        const uint32_t options = eu32(52);
        if (chars > (1u << 20))
            return;
        const uint8_t* str = emfBlock(eu32(48), chars * (wide ? 2u : 1u), 76);
        if (!str)
            return;
        const QString text16 =
            wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(str), qsizetype(chars))
                 : decodeText(QByteArray(reinterpret_cast<const char*>(str), qsizetype(chars)), dc_.font.charset);
        std::vector<double> advances;
        const uint32_t stride = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y advances
        if (const uint8_t* dx = emfBlock(eu32(72), chars * stride, 76)) {
            advances.resize(chars);
            for (uint32_t i = 0; i < chars; ++i)
                advances[i] = int32_t(le32(dx + size_t(i) * stride));
        }
        const bool hasBox = e32(64) > e32(56) && e32(68) > e32(60);
        const QRectF box = hasBox ? emfRect(56) : QRectF();
        text(e32(36), e32(40), text16, hasBox ? &box : nullptr, int(options), advances);
    }

    void emfRecord(uint32_t type)
    {
        const size_t n = recSize_;
        switch (type) {
        case 2:   // POLYBEZIER
        case 3:   // POLYGON
        case 4:   // POLYLINE
        case 85:  // POLYBEZIER16
        case 86:  // POLYGON16
        case 87:  // POLYLINE16
            if (n >= 28) {
                QPolygonF pts;
                if (!emfPoints(28, eu32(24), type >= 85, pts))
                    break;
                const int kind = (type == 3 || type == 86) ? 0 : (type == 4 || type == 87) ? 1 : 2;
                emfPoly(pts, {uint32_t(pts.size())}, kind);
            }
            break;
        case 5:   // POLYBEZIERTO
        case 6:   // POLYLINETO
        case 88:  // POLYBEZIERTO16
        case 89:  // POLYLINETO16
            if (n >= 28) {
                QPolygonF pts;
                if (emfPoints(28, eu32(24), type >= 88, pts))
                    drawTo(pts, type == 5 || type == 88);
            }
            break;
        case 7:   // POLYPOLYLINE
        case 8:   // POLYPOLYGON
        case 90:  // POLYPOLYLINE16
        case 91:  // POLYPOLYGON16
            if (n >= 32) {
                const uint64_t polys = eu32(24), total = eu32(28);
                if (polys > (n - 32) / 4)
                    break;
                std::vector<uint32_t> counts(polys);
                uint64_t sum = 0;
                for (size_t i = 0; i < polys; ++i)
                    sum += counts[i] = eu32(32 + 4 * i);
                QPolygonF pts;
                if (sum != total || !emfPoints(32 + 4 * polys, total, type >= 90, pts))
                    break;
                emfPoly(pts, counts, (type == 8 || type == 91) ? 0 : 1);
            }
            break;
        case 9:   // SETWINDOWEXTEX
        case 11:  // SETVIEWPORTEXTEX
            if (n >= 16 && e32(8) != 0 && e32(12) != 0) {
                (type == 9 ? dc_.wex : dc_.vex) = e32(8);
                (type == 9 ? dc_.wey : dc_.vey) = e32(12);
                updateEmfTransform();
            }
            break;
        case 10:  // SETWINDOWORGEX
        case 12:  // SETVIEWPORTORGEX
            if (n >= 16) {
                (type == 10 ? dc_.wox : dc_.vox) = e32(8);
                (type == 10 ? dc_.woy : dc_.voy) = e32(12);
                updateEmfTransform();
            }
            break;
        case 31:  // SCALEVIEWPORTEXTEX
        case 32:  // SCALEWINDOWEXTEX
            if (n >= 24 && e32(8) && e32(12) && e32(16) && e32(20)) {
                double& ex = type == 32 ? dc_.wex : dc_.vex;
                double& ey = type == 32 ? dc_.wey : dc_.vey;
                ex = ex * e32(8) / e32(12);
                ey = ey * e32(16) / e32(20);
                if (ex == 0 || ey == 0 || !std::isfinite(ex) || !std::isfinite(ey))
                    ex = ey = 1;
                updateEmfTransform();
            }
            break;
        case 17:  // SETMAPMODE
            if (n >= 12 && eu32(8) >= 1 && eu32(8) <= 8) {
                dc_.mapMode = int(eu32(8));
                updateEmfTransform();
            }
            break;
        case 35:  // SETWORLDTRANSFORM
        case 36:  // MODIFYWORLDTRANSFORM
            if (n >= 32) {
                QTransform x;
                const uint32_t mode = type == 35 ? 4 : n >= 36 ? eu32(32) : 0;
                if (mode == 1)
                    dc_.world = QTransform();
                else if (mode >= 2 && mode <= 4 && emfXform(8, x))
                    dc_.world = mode == 2 ? x * dc_.world : mode == 3 ? dc_.world * x : x;
                updateEmfTransform();
            }
            break;
        case 27:  // MOVETOEX
            if (n >= 16)
                dc_.pos = map(e32(8), e32(12));
            break;
        case 54:  // LINETO
            if (n >= 16)
                drawTo(QPolygonF{map(e32(8), e32(12))}, false);
            break;
        case 15:  // SETPIXELV
            if (n >= 20) {
                const QPointF at = map(e32(8), e32(12));
                p_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colorRef(eu32(16)));
            }
            break;
        case 18:  // SETBKMODE
            if (n >= 12)
                dc_.bkMode = int(eu32(8));
            break;
        case 19:  // SETPOLYFILLMODE
            if (n >= 12)
                dc_.polyFill = int(eu32(8));
            break;
        case 22:  // SETTEXTALIGN
            if (n >= 12)
                dc_.textAlign = int(eu32(8) & 0xFFFF);
            break;
        case 24:  // SETTEXTCOLOR
            if (n >= 12)
                dc_.textColor = colorRef(eu32(8));
            break;
        case 25:  // SETBKCOLOR
            if (n >= 12)
                dc_.bkColor = colorRef(eu32(8));
            break;
        case 57:  // SETARCDIRECTION
            if (n >= 12)
                dc_.clockwise = eu32(8) == 2;
            break;
        case 33: saveDC(); break;  // SAVEDC
        case 34:                   // RESTOREDC
            if (n >= 12)
                restoreDC(e32(8));
            break;
        case 37:  // SELECTOBJECT
            if (n >= 12) {
                const uint32_t h = eu32(8);
                if (h & 0x80000000u)
                    selectObject(stockObject(h & 0x7FFFFFFFu));
                else if (h < objects_.size())
                    selectObject(objects_[h]);
            }
            break;
        case 40:  // DELETEOBJECT
            if (n >= 12)
                setObject(eu32(8), Object{});
            break;
        case 38:  // CREATEPEN
            if (n >= 28) {
                Object o;
                o.kind = Object::PenObj;
                o.pen.style = int(eu32(12) & 15);
                o.pen.width = e32(16);
                o.pen.color = colorRef(eu32(24));
                setObject(eu32(8), o);
            }
            break;
        case 95:  // EXTCREATEPEN
            if (n >= 52) {
                Object o;
                o.kind = Object::PenObj;
                const uint32_t style = eu32(28);
                o.pen.style = eu32(36) == 1 ? 5 : int(style & 15);  // a hollow brush draws nothing
                o.pen.color = colorRef(eu32(40));
                if (style & 0x10000) {  // geometric: its own width, ends and joins
                    o.pen.width = e32(32);
                    const uint32_t cap = style & 0xF00, join = style & 0xF000;
                    o.pen.cap = cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap;
                    o.pen.join = join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin;
                }
                setObject(eu32(8), o);
            }
            break;
        case 39:  // CREATEBRUSHINDIRECT
            if (n >= 24) {
                Object o;
                o.kind = Object::BrushObj;
                o.brush.style = int(eu32(12));
                o.brush.color = colorRef(eu32(16));
                o.brush.hatch = int(eu32(20));
                setObject(eu32(8), o);
            }
            break;
        case 93:  // CREATEMONOBRUSH
        case 94:  // CREATEDIBPATTERNBRUSHPT
            if (n >= 32) {
                Object o;
                o.kind = Object::BrushObj;
                o.brush.style = 5;
                const uint8_t* info = nullptr;
                size_t infoSize = 0;
                o.brush.pattern = emfDib(16, 32, info, infoSize).convertToFormat(QImage::Format_RGB32);
                if (o.brush.pattern.isNull())
                    o.brush.style = 0;
                setObject(eu32(8), o);
            }
            break;
        case 82:  // EXTCREATEFONTINDIRECTW
            if (n >= 104) {
                Object o;
                o.kind = Object::FontObj;
                o.font.height = e32(12);
                o.font.escapement = e32(20);
                o.font.weight = e32(28);
                o.font.italic = rec_[32];
                o.font.underline = rec_[33];
                o.font.strike = rec_[34];
                o.font.charset = rec_[35];
                QString face = QString::fromUtf16(reinterpret_cast<const char16_t*>(rec_ + 40), 32);
                const qsizetype nul = face.indexOf(QChar(0));
                if (nul >= 0)
                    face.truncate(nul);
                if (!face.isEmpty())
                    o.font.face = face;
                setObject(eu32(8), o);
            }
            break;
        case 42:  // ELLIPSE
        case 43:  // RECTANGLE
            if (n >= 24 && !turnedShape(type == 42 ? 1 : 0))
                boxShape(type == 42 ? 1 : 0, emfRect(8), 0, 0);
            break;
        case 44:  // ROUNDRECT
            if (n >= 32 && !turnedShape(2))
                boxShape(2, emfRect(8), e32(24), e32(28));
            break;
        case 45:  // ARC
        case 46:  // CHORD
        case 47:  // PIE
        case 55:  // ARCTO
            if (n >= 40 && turnedShape(type == 47 ? 4 : type == 46 ? 5 : 3)) {
                if (type == 55)
                    dc_.pos = map(e32(32), e32(36));
            } else if (n >= 40) {
                const QPointF st = map(e32(24), e32(28)), en = map(e32(32), e32(36));
                arcShape(type == 47 ? 1 : type == 46 ? 2 : 0, emfRect(8), st, en);
                if (type == 55)
                    dc_.pos = en;
            }
            break;
        case 59:  // BEGINPATH
            recording_ = true;
            path_ = QPainterPath();
            break;
        case 60: recording_ = false; break;  // ENDPATH
        case 61:                             // CLOSEFIGURE
            if (recording_)
                path_.closeSubpath();
            break;
        case 68:  // ABORTPATH
            recording_ = false;
            path_ = QPainterPath();
            break;
        case 62:  // FILLPATH
        case 63:  // STROKEANDFILLPATH
        case 64:  // STROKEPATH
        {
            recording_ = false;
            QPainterPath path = path_;
            path_ = QPainterPath();
            path.setFillRule(dc_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
            if (type != 64)
                fillShape(path);
            if (type != 62)
                strokeShape(path);
            break;
        }
        case 66:  // WIDENPATH
            if (!recording_ && qpen().style() != Qt::NoPen) {
                QPainterPathStroker stroker(qpen());
                stroker.setWidth(std::max(1.0, qpen().widthF()));
                path_ = stroker.createStroke(path_);
            }
            break;
        case 67:  // SELECTCLIPPATH
            if (n >= 12 && !recording_) {
                const QRegion r(path_.toFillPolygon().toPolygon(),
                                dc_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
                combineClip(r, int(eu32(8)));
                path_ = QPainterPath();
            }
            break;
        case 29:  // EXCLUDECLIPRECT
        case 30:  // INTERSECTCLIPRECT
            if (n >= 24)
                type == 29 ? excludeClip(emfRect(8)) : intersectClip(emfRect(8));
            break;
        case 75:  // EXTSELECTCLIPRGN: rectangles in device units
            if (n >= 16) {
                const uint32_t bytes = eu32(8);
                const int mode = int(eu32(12));
                if (bytes == 0) {
                    if (mode == 5) {
                        p_.setClipRect(QRect(dest_.Left, dest_.Top, dest_.Width(), dest_.Height()));
                        clipRects_ = 0;
                    }
                    break;
                }
                if (bytes > n - 16 || bytes < 32)
                    break;
                const uint32_t rects = eu32(24);
                if (rects > (bytes - 32) / 16 || rects > uint32_t(kMaxClipRects))
                    break;
                QRegion r;
                for (uint32_t i = 0; i < rects; ++i) {
                    const size_t at = 48 + 16 * size_t(i);
                    const QRectF dev(QPointF(e32(at), e32(at + 4)), QPointF(e32(at + 8), e32(at + 12)));
                    r += inFrame(devToDest_.mapRect(dev)).toRect();
                }
                combineClip(r, mode);
            }
            break;
        case 83:  // EXTTEXTOUTA
        case 84:  // EXTTEXTOUTW
            emfText(type == 84);
            break;
        case 76:  // BITBLT
        case 77:  // STRETCHBLT
            if (n >= (type == 76 ? 100u : 108u)) {
                const int w = e32(32), h = e32(36);
                const int sw = type == 77 ? e32(100) : w, sh = type == 77 ? e32(104) : h;
                emfBlit(e32(24), e32(28), w, h, e32(44), e32(48), sw, sh, 84, type == 76 ? 100 : 108, eu32(40), true);
            }
            break;
        case 114:  // ALPHABLEND: a constant alpha, and the pixels' own (premultiplied) if flagged
            if (n >= 108) {
                const uint8_t* info = nullptr;
                size_t infoSize = 0;
                QImage img = emfDib(84, 108, info, infoSize);
                if (img.isNull())
                    break;
                const uint32_t blend = eu32(40);
                if ((blend >> 24) & 1)
                    img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
                else
                    img = img.convertToFormat(QImage::Format_RGB32);
                p_.save();
                p_.setOpacity(((blend >> 16) & 255) / 255.0);
                drawDib(mapRect(e32(24), e32(28), double(e32(24)) + e32(32), double(e32(28)) + e32(36)), img, info,
                        infoSize, e32(44), e32(48), e32(100), e32(104), kAlphaBlend, true);
                p_.restore();
            }
            break;
        case 81:  // STRETCHDIBITS
            if (n >= 80)
                emfBlit(e32(24), e32(28), e32(72), e32(76), e32(32), e32(36), e32(40), e32(44), 48, 80, eu32(68),
                        false);
            break;
        case 80:  // SETDIBITSTODEVICE
            if (n >= 76)
                emfBlit(e32(24), e32(28), e32(40), e32(44), e32(32), e32(36), e32(40), e32(44), 48, 76, 0x00CC0020,
                        false);
            break;
        default: break;  // records without a visible effect here
        }
    }

    const uint8_t* d_;
    size_t n_;
    TWmfInfo info_;
    QPainter& p_;
    TRect dest_;
    TMetafileBudget budget_;
    DC dc_;
    std::vector<DC> stack_;
    std::vector<Object> objects_;
    int saved_ = 0;
    int64_t uncounted_ = 0;  // saves past kMaxSavedStates
    int clipRects_ = 0;      // rectangles of the clip region after the last exclusion
    const uint8_t* rec_ = nullptr;
    size_t count_ = 0;
    // enhanced metafiles
    bool emf_ = false;
    QTransform devToDest_;  // reference device pixels to painter pixels
    double devPxPerMmX_ = 96 / 25.4, devPxPerMmY_ = 96 / 25.4;
    size_t recSize_ = 0;  // bytes of the current record
    bool recording_ = false;
    QPainterPath path_;  // in painter pixels
};

}  // namespace

TWmfInfo ParseWmfHeader(const QByteArray& data)
{
    const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    TWmfInfo info;
    size_t pos = 0;
    if (n >= 22 && le32(d) == kPlaceableKey) {
        info.Placeable = true;
        info.BoxLeft = int16_t(le16(d + 6));
        info.BoxTop = int16_t(le16(d + 8));
        info.BoxRight = int16_t(le16(d + 10));
        info.BoxBottom = int16_t(le16(d + 12));
        info.Inch = le16(d + 14);
        if (info.Inch == 0 || info.BoxRight == info.BoxLeft || info.BoxBottom == info.BoxTop)
            bad("Kopf der platzierbaren Metadatei hat keine Größe", "placeable metafile header has no size");
        pos = 22;
    }
    if (n - pos < 18)
        bad("Kopf der Metadatei ist abgeschnitten", "metafile header is truncated");
    const uint16_t type = le16(d + pos);
    const uint16_t headerWords = le16(d + pos + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        bad("keine Windows-Metadatei", "not a Windows metafile");
    info.RecordsOffset = int64_t(pos);
    return info;
}

void PlayWmf(const QByteArray& data, const TWmfInfo& info, QPainter& painter, const TRect& dest)
{
    if (dest.IsEmpty())
        return;
    Player(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), info, painter, dest).play();
}

void PlayEmf(const QByteArray& data, QPainter& painter, const TRect& dest)
{
    if (dest.IsEmpty() || data.size() < 88)
        return;
    Player(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), painter, dest).playEmf();
}

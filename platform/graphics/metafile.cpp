// Loading and drawing metafiles on a bounded, aliased canvas.
#include "platform/core/little_endian.h"
#include "platform/graphics/metafile.h"

#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"
#include "platform/graphics/wmf_player.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace {

[[noreturn]] void bad(const char* german, const char* english) { throw EInvalidGraphic(ReasonText(german, english)); }

constexpr int64_t kMaxMetafileBytes = int64_t(64) << 20;
constexpr int kHundredthMMPerInch = 2540;
constexpr int kMaxSide = 16384;
// The canvas a metafile is rendered on: a header of a few bytes may ask for any frame,
// so the area is bounded too (a 24-bit canvas of 48 MiB at most).
constexpr int64_t kMaxPixels = int64_t(1) << 24;

int screenDpi()
{
    static const int dpi = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        const int d = s ? qRound(s->logicalDotsPerInchX()) : 0;
        return d > 0 ? d : 96;
    }();
    return dpi;
}

// a × b / c rounded half away from zero: Windows' MulDiv rule.
int64_t mulDiv(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    const int64_t num = a * b;
    const int64_t q = (std::llabs(num) + std::llabs(c) / 2) / std::llabs(c);
    return (num < 0) != (c < 0) ? -q : q;
}

// A block of `count` items of `unit` bytes at `offset` inside a record of `size` bytes,
// behind its fixed part; an empty block may sit anywhere.
bool blockInside(uint32_t offset, uint64_t count, uint64_t unit, uint32_t fixed, uint32_t size)
{
    if (count == 0)
        return offset == 0 || offset <= size;
    return offset >= fixed && offset <= size && count * unit <= size - offset;
}

// The header's own blocks (the description and the pixel format) lie inside it.
void checkEmfHeader(const uint8_t* d, uint32_t size)
{
    constexpr uint32_t kFixed = 88;
    const uint32_t descriptionChars = le32(d + 60);
    const uint32_t descriptionOffset = le32(d + 64);
    if (!blockInside(descriptionOffset, descriptionChars, 2, kFixed, size) ||
        (descriptionChars > 0 && descriptionOffset % 2 != 0))
        bad("Beschreibung im EMF-Kopf liegt außerhalb des Kopfes", "EMF header description lies outside the header");
    if (size >= 100) {
        const uint32_t formatBytes = le32(d + 88);
        const uint32_t formatOffset = le32(d + 92);
        if (!blockInside(formatOffset, formatBytes, 1, kFixed, size))
            bad("Pixelformat im EMF-Kopf liegt außerhalb des Kopfes",
                "EMF header pixel format lies outside the header");
    }
}

// Walks the records so that the player only ever sees well-formed data: a header
// whose fields agree with the file, each record at least 8 bytes, a multiple of 4,
// inside the file, ending with EMR_EOF. Returns the length up to the end record.
size_t checkEmfRecords(const uint8_t* d, size_t n)
{
    size_t pos = 0;
    bool first = true;
    while (pos < n) {
        if (n - pos < 8)
            bad("EMF-Eintrag ist abgeschnitten", "EMF record is truncated");
        const uint32_t type = le32(d + pos);
        const uint32_t size = le32(d + pos + 4);
        if (size < 8 || size % 4 != 0 || size > n - pos)
            bad("EMF-Eintrag hat eine falsche Größe", "EMF record has a bad size");
        if (first) {
            if (type != 1 || size < 88)
                bad("EMF-Kopfeintrag fehlt", "EMF header record missing");
            checkEmfHeader(d, size);
        }
        first = false;
        pos += size;
        if (type == 14)  // EMR_EOF
            return pos;
    }
    bad("EMF-Bild hat keinen Endeintrag", "EMF has no end record");
}

}  // namespace

void TMetafile::LoadFromStream(TStream& stream)
{
    const int64_t avail = stream.Size() - stream.Position();
    if (avail <= 0)
        bad("leere Metadatei", "empty metafile");
    if (avail > kMaxMetafileBytes)
        bad("Metadatei zu groß", "metafile too large");
    QByteArray data(qsizetype(avail), Qt::Uninitialized);
    stream.ReadBuffer(data.data(), avail);
    LoadFromData(data);
}

void TMetafile::LoadFromData(const QByteArray& data)
{
    const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    int64_t w = 0, h = 0;
    bool enhanced = false;
    TWmfInfo wmf;
    QByteArray kept = data;
    if (n >= 88 && le32(d) == 1 && le32(d + 40) == 0x464D4520u) {
        // The player gets exactly the records up to the end.
        const size_t end = checkEmfRecords(d, n);
        enhanced = true;
        kept = data.left(qsizetype(end));
        // frame in hundredths of a millimetre
        const int64_t fw = int64_t(int32_t(le32(d + 32))) - int32_t(le32(d + 24));
        const int64_t fh = int64_t(int32_t(le32(d + 36))) - int32_t(le32(d + 28));
        w = mulDiv(fw, screenDpi(), kHundredthMMPerInch);
        h = mulDiv(fh, screenDpi(), kHundredthMMPerInch);
    } else {
        wmf = ParseWmfHeader(data);
        const TWmfInfo& info = wmf;
        if (info.Placeable) {
            const int64_t mmw = mulDiv(info.BoxRight - info.BoxLeft, kHundredthMMPerInch, info.Inch);
            const int64_t mmh = mulDiv(info.BoxBottom - info.BoxTop, kHundredthMMPerInch, info.Inch);
            w = mulDiv(mmw, screenDpi(), kHundredthMMPerInch);
            h = mulDiv(mmh, screenDpi(), kHundredthMMPerInch);
        } else {
            // Without the placeable header the first window extent gives the size in pixels.
            size_t pos = size_t(info.RecordsOffset) + 18;
            while (n - pos >= 6 && (w == 0 || h == 0)) {
                const uint32_t words = le32(d + pos);
                const uint16_t func = le16(d + pos + 4);
                if (words < 3 || uint64_t(words) * 2 > n - pos || func == 0)
                    break;
                if (func == 0x020C && words >= 5) {
                    h = int16_t(le16(d + pos + 6));
                    w = int16_t(le16(d + pos + 8));
                }
                pos += size_t(words) * 2;
            }
            // Nor a window extent: the box of what the records draw, as other readers take it.
            TRect box;
            if ((w == 0 || h == 0) && WmfDrawingBounds(data, info, box)) {
                wmf.BoxFromDrawing = true;
                wmf.BoxLeft = box.Left;
                wmf.BoxTop = box.Top;
                wmf.BoxRight = box.Right;
                wmf.BoxBottom = box.Bottom;
                w = box.Width();
                h = box.Height();
            }
        }
    }
    w = std::llabs(w);
    h = std::llabs(h);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        bad("Größe der Metadatei außerhalb des Bereichs", "metafile size out of range");
    data_ = kept;
    wmf_ = wmf;
    enhanced_ = enhanced;
    width_ = int(w);
    height_ = int(h);
}

void TMetafile::Draw(QPainter& painter, const TRect& dest) const
{
    if (data_.isEmpty() || dest.IsEmpty())
        return;
    if (enhanced_)
        PlayEmf(data_, painter, dest);
    else
        PlayWmf(data_, wmf_, painter, dest);
}

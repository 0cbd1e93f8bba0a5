// The box a Windows metafile's drawing records cover, for files that give no size.
#include "platform/core/little_endian.h"
#include "platform/graphics/wmf_player.h"

#include <algorithm>
#include <climits>

namespace {

// Grows the box by the points of one record: pairs of 16-bit words (y, x) or (x, y).
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

}  // namespace

bool WmfDrawingBounds(const QByteArray& data, const TWmfInfo& info, TRect& box)
{
    const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t n = size_t(data.size());
    Box b;
    size_t pos = size_t(info.RecordsOffset) + 18;
    while (pos <= n && n - pos >= 6) {
        const uint32_t words = le32(d + pos);
        const uint16_t func = le16(d + pos + 4);
        if (words < 3 || uint64_t(words) * 2 > n - pos || func == 0)
            break;
        const uint8_t* r = d + pos + 6;
        const size_t count = size_t(words) - 3;
        auto s = [r](size_t i) { return int(int16_t(le16(r + 2 * i))); };
        // a corner and the opposite corner, each as (y, x) from the given words
        auto corners = [&](size_t at) {
            if (count >= at + 4) {
                b.add(s(at + 1), s(at));
                b.add(s(at + 3), s(at + 2));
            }
        };
        // a logical rectangle (x, y, width, height) given from its last word back
        auto placed = [&](size_t at) {
            if (count >= at + 4) {
                b.add(s(at + 3), s(at + 2));
                b.add(s(at + 3) + s(at + 1), s(at + 2) + s(at));
            }
        };
        switch (func) {
        case 0x041B:  // RECTANGLE
        case 0x0418:  // ELLIPSE
            corners(0);
            break;
        case 0x061C: corners(2); break;  // ROUNDRECT
        case 0x0817:                     // ARC
        case 0x081A:                     // PIE
        case 0x0830:                     // CHORD
            corners(4);
            break;
        case 0x0213:  // LINETO
        case 0x0214:  // MOVETO
            if (count >= 2)
                b.add(s(1), s(0));
            break;
        case 0x041F:  // SETPIXEL
            if (count >= 4)
                b.add(s(3), s(2));
            break;
        case 0x0324:  // POLYGON
        case 0x0325:  // POLYLINE
            if (count >= 1 && size_t(le16(r)) * 2 + 1 <= count)
                for (size_t i = 0; i < le16(r); ++i)
                    b.add(s(1 + 2 * i), s(2 + 2 * i));
            break;
        case 0x0538:  // POLYPOLYGON: every point after the counts
            if (count >= 1 && size_t(le16(r)) + 1 <= count)
                for (size_t i = 1 + le16(r); i + 1 < count; i += 2)
                    b.add(s(i), s(i + 1));
            break;
        case 0x0A32:  // EXTTEXTOUT
            if (count >= 2)
                b.add(s(1), s(0));
            break;
        case 0x061D: placed(2); break;  // PATBLT
        case 0x0F43: placed(7); break;  // STRETCHDIB
        case 0x0B41:                    // DIBSTRETCHBLT
            placed(count > 11 ? 6 : 7);
            break;
        case 0x0940:  // DIBBITBLT
            placed(count > 9 ? 4 : 5);
            break;
        default: break;
        }
        pos += size_t(words) * 2;
    }
    if (b.left > b.right || b.top > b.bottom)
        return false;
    box = TRect(b.left, b.top, b.right, b.bottom);
    return true;
}

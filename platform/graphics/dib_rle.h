// Run-length coded bitmap pixels (RLE8 and RLE4), one decoder for the bitmap reader and
// the metafile player.
#pragma once

#include <algorithm>
#include <cstdint>

// Whether a run-length block of `length` bytes may hold a picture of `pixels` pixels: a
// delta of four bytes may skip 255 rows of 255 pixels, and the end of the data leaves the
// rest unset; beyond that (and a floor for small pictures) a short block cannot size a
// huge picture.
constexpr bool RleSizePlausible(int64_t pixels, int64_t length)
{
    constexpr int64_t kFloorPixels = int64_t(1) << 22;
    constexpr int64_t kPixelsPerByte = 255 * 255 / 4;
    return pixels <= std::max(kFloorPixels, length * kPixelsPerByte);
}

// Decodes `length` bytes into a picture of width × height. The sink gets row(r) when
// stored row r starts (rows count in file order; returning false stops) and put(x, index)
// for every pixel the data set; pixels the data skip are left to the sink.
template <class Sink>
void DecodeDibRle(const uint8_t* data, int64_t length, int width, int height, bool fourBit, Sink& sink)
{
    const uint8_t* p = data;
    const uint8_t* end = data + length;
    int x = 0;
    int r = 0;
    if (height <= 0 || !sink.row(0))
        return;
    while (end - p >= 2) {
        const int n = p[0];
        const int c = p[1];
        p += 2;
        if (n) {
            const int stop = std::min(width, x + n);
            for (int k = 0; x + k < stop; ++k)
                sink.put(x + k, fourBit ? ((k & 1) ? c & 15 : c >> 4) : c);
            x = std::min(width, x + n);
            continue;
        }
        if (c == 0 || c == 2) {
            int down = 1;
            if (c == 2) {
                if (end - p < 2)
                    return;
                x = std::min(width, x + p[0]);
                down = p[1];
                p += 2;
            } else {
                x = 0;
            }
            if (down == 0)
                continue;
            r += down;
            if (r >= height || !sink.row(r))
                return;
        } else if (c == 1) {
            return;
        } else {
            const int64_t bytes = fourBit ? (c + 1) / 2 : c;
            const int64_t padded = (bytes + 1) & ~int64_t(1);
            const int64_t have = std::min<int64_t>(bytes, end - p);
            for (int k = 0; k < c; ++k) {
                const int64_t at = fourBit ? k / 2 : k;
                if (at >= have)
                    break;
                if (x + k < width)
                    sink.put(x + k, fourBit ? ((k & 1) ? p[at] & 15 : p[at] >> 4) : p[at]);
            }
            x = std::min(width, x + c);
            if (end - p < padded)
                return;
            p += padded;
        }
    }
}

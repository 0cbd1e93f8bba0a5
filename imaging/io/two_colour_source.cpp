// The pixels a file is written from: the bitmap, a 24-bit copy, its two colours, or a dither.
#include "imaging/io/two_colour_source.h"

#include "imaging/proc/quantizer.h"
#include "platform/graphics/bitmap.h"

std::unique_ptr<TBitmap> TwoColourPixels(const TBitmap& bitmap, TPaletteEntry& zero, TPaletteEntry& one)
{
    zero = {0, 0, 0};
    one = {255, 255, 255};
    if (bitmap.PixelFormat() == pf1bit)
        return nullptr;
    TBitmap expanded;
    const TBitmap* full = &RgbPixels(bitmap, expanded);
    std::unique_ptr<TBitmap> reduced = ReduceToTwoColors(*full, zero, one);
    if (!reduced) {
        zero = {0, 0, 0};
        one = {255, 255, 255};
        reduced = std::make_unique<TBitmap>();
        reduced->Assign(*full);
        DitherToMonochrome(*reduced);
    }
    return reduced;
}

const TBitmap& RgbPixels(const TBitmap& bitmap, TBitmap& expanded)
{
    if (bitmap.PixelFormat() == pf24bit)
        return bitmap;
    expanded.Assign(bitmap);
    expanded.SetPixelFormat(pf24bit);
    return expanded;
}

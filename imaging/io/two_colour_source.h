// The pixels a file is written from, shared by the writers.
#pragma once

#include <memory>

class TBitmap;
struct TPaletteEntry;

// A 1-bit bitmap is written as it is, black and white (nullptr is returned). Any other
// is reduced to its two colours when it has no more (returned in zero and one, the
// darker first; one colour comes with white), else dithered to black and white.
std::unique_ptr<TBitmap> TwoColourPixels(const TBitmap& bitmap, TPaletteEntry& zero, TPaletteEntry& one);

// The bitmap itself when it is 24-bit, else a 24-bit copy made in `expanded`.
const TBitmap& RgbPixels(const TBitmap& bitmap, TBitmap& expanded);

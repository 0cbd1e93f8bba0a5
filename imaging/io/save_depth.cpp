// The depth a plain save writes a picture at, from the colours the picture holds.
#include "imaging/io/save_depth.h"

#include "imaging/io/codec_table.h"
#include "imaging/io/two_colour_source.h"
#include "imaging/proc/quantizer.h"
#include "platform/graphics/bitmap.h"

#include <vector>

namespace {

constexpr int kPaletteColours = 256;

// The picture's colours, or kPaletteColours + 1 for more than a palette holds.
int colourCount(const TBitmap& bitmap)
{
    TBitmap wide;
    std::vector<uint32_t> colours;
    if (!CollectExactColors(RgbPixels(bitmap, wide), kPaletteColours, colours))
        return kPaletteColours + 1;
    return int(colours.size());
}

bool keepsEvery(int depth, int colours) { return depth > 8 || colours <= (1 << depth); }

}  // namespace

bool FitSaveDepth(const TBitmap& bitmap, const TCodec& codec, TIOParamsVals& params)
{
    // A 1-bit picture is black and white, which every depth keeps.
    if (!codec.WrittenDepth || codec.Depths[0] == 0 || bitmap.Empty() || bitmap.PixelFormat() == pf1bit)
        return false;
    const int written = codec.WrittenDepth(params);
    if (written > 8)
        return false;
    const int colours = colourCount(bitmap);
    if (keepsEvery(written, colours))
        return false;
    int depth = 0;
    for (const uint8_t d : codec.Depths) {
        if (d == 0)
            break;
        depth = d;
        if (keepsEvery(d, colours))
            break;
    }
    params.BitsPerSample = depth > 8 ? 8 : depth;
    params.SamplesPerPixel = depth > 8 ? 3 : 1;
    if (codec.AskDepth)
        codec.AskDepth(params, depth);
    return true;
}

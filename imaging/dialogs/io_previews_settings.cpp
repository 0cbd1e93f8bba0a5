// The colour lists of the format parameter dialog's pages.
#include "imaging/dialogs/io_previews_settings.h"

#include "imaging/io/codec_table.h"
#include "imaging/proc/quantizer.h"
#include "platform/graphics/bitmap.h"

int PageOfFileType(int fileType)
{
    const TCodec* codec = CodecForType(fileType);
    return codec ? codec->ParamPage : 0;
}

TIOFileType FileTypeOfPage(int page)
{
    for (int type = 1; const TCodec* codec = CodecForType(type); ++type)
        if (page != 0 && codec->ParamPage == page)
            return codec->FileType;
    return ioUnknown;
}

TDepth TColourChoices::DepthOf(int choice) const
{
    if (choice < 0 || choice >= int(depths.size()))
        return {8, 3};
    return depths[size_t(choice)];
}

int TColourChoices::ChoiceOf(int bits, int samples, int previous) const
{
    if (shows)
        if (const int choice = shows(bits, samples); choice >= 0)
            return choice;
    // The first of two entries of one depth shows it (BMP's "16M" before "16M (32bit)").
    for (size_t i = 0; i < depths.size(); ++i)
        if (depths[i].bits == bits && depths[i].samples == samples)
            return int(i);
    return previous;
}

int TColourChoices::Start(const TIOParamsVals& record, const TImageColours& image, int previous) const
{
    if (depths.empty())
        return previous;
    if (image.oneBit)
        return 0;
    const int choice = ChoiceOf(record.BitsPerSample, record.SamplesPerPixel, previous);
    if (image.HeldBy(DepthOf(choice)))
        return choice;
    return ChoiceOf(8, 3, previous);
}

TImageColours TImageColours::Of(const TBitmap& bitmap)
{
    TImageColours c;
    if (bitmap.PixelFormat() == pf1bit) {
        c.oneBit = true;
        c.count = 2;
        return c;
    }
    std::vector<uint32_t> colors;
    if (!CollectExactColors(bitmap, kMany - 1, colors) || bitmap.PixelFormat() != pf24bit) {
        c.blackAndWhite = c.grey = false;
        c.count = kMany;
        return c;
    }
    c.count = int(colors.size());
    for (const uint32_t rgb : colors) {
        const uint32_t r = rgb >> 16, g = (rgb >> 8) & 255, b = rgb & 255;
        c.grey = c.grey && r == g && g == b;
        c.blackAndWhite = c.blackAndWhite && (rgb == 0 || rgb == 0xFFFFFF);
    }
    return c;
}

bool TImageColours::HeldBy(TDepth d) const
{
    const int bits = d.bits * d.samples;
    if (oneBit)
        return true;
    if (bits <= 1)
        return blackAndWhite;
    return bits > 8 || count <= (1 << bits);
}

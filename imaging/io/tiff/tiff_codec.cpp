// The TIFF entry of the codec table.

#include "imaging/io/codec_table.h"
#include "imaging/io/tiff/tiff.h"
#include "imaging/io/tiff/tiff_codes.h"

namespace {

QString tiffSuffix(const TIOParamsVals& p)
{
    static const char* const c[] = {" Uncompressed", " Huffman",  " Group 3 Fax", " Group 3 Fax 2D", " Group 4 Fax",
                                    " LZW",          " Jpeg v.5", " Jpeg",        " PackBits RLE"};
    return CodecSuffixOf(c, 9, p.TiffCompression);
}

void writeTiff(TStream& s, TBitmap& b, TIOParamsVals& p, TProgressRec& r) { WriteTIFFStream(s, false, b, r, p); }

// Deeper than one bit the parameters say what is written: a palette or RGB. A fax coding
// holds one bit only; such a page is run-length coded instead, which keeps every colour
// and which every reader knows.
void tiffAskDepth(TIOParamsVals& p, int depth)
{
    if (depth == 1)
        return;
    p.TiffPhotometric = uint8_t(depth <= 8 ? tpPalette : tpRgb);
    if (p.TiffCompression >= tcpCcittRle && p.TiffCompression <= tcpGroup4)
        p.TiffCompression = tcpPackBits;
}

}  // namespace

constexpr TCodec kTiffCodec = {.FileType = ioTIFF,
                               .Extensions = {"tif", "tiff"},
                               .Name = "TIFF Bitmap (TIF)",
                               .DescriptionSuffix = tiffSuffix,
                               .Format = "TIFF",
                               .Read = ReadTIFFStream,
                               .OwnWriter = true,
                               .Write = writeTiff,
                               .StreamTag = "TIFF",
                               .TagAfterAbort = true,
                               .Depths = {1, 4, 8, 24},
                               .WrittenDepth = TiffWrittenDepth,
                               .AskDepth = tiffAskDepth,
                               .ParamPage = iopgTIFF,
                               .SaveFilterIndex = 4,
                               .SaveFilter = "TIFF Bitmap (TIF)|*.tif",
                               .BatchCaption = "TIFF",
                               .BatchExtension = ".tiff",
                               .KitSavePlace = 3,
                               .KitSaveFilter = "TIFF Bitmap (TIF)|*.tif",
                               .TypeFlag = 4,
                               .TypeFilter = "Tiff Bitmap (TIFF)|*.tif",
                               .MimeType = "image/tiff"};

// What the format parameter dialog's pages share about colours: the depths a page's
// colour list writes, which choice shows a record's depth, and what the image to be
// saved holds.
#pragma once

#include "imaging/io/io_params.h"
#include "imaging/io/param_pages.h"

#include <span>

// The page bit of a file type; 0 for types without a page.
int PageOfFileType(int fileType);
// The file type a page writes; ioUnknown for anything but one page bit.
TIOFileType FileTypeOfPage(int page);

// Bits per sample × samples per pixel of a colour choice.
struct TDepth {
    int bits;
    int samples;
};

class TBitmap;

// What the image to be saved holds, as far as the pages' colour choices care.
struct TImageColours {
    static constexpr int kMany = 257;  // more colours than any palette holds
    bool oneBit = false;               // a 1-bit bitmap
    bool blackAndWhite = true;         // no pixel but black and white
    bool grey = true;                  // no pixel but greys
    int count = 0;                     // distinct colours, kMany for more than 256

    static TImageColours Of(const TBitmap& bitmap);
    // Whether a file of this depth keeps every colour: B/W keeps black and white, 2 to
    // 8 bits as many colours as their palette has, anything deeper is written in 24 bits.
    bool HeldBy(TDepth depth) const;
};

// A page's colour list: the depth of each entry, and for a page whose list does not show
// a record's depth at the first entry of that depth, how it does.
struct TColourChoices {
    std::span<const TDepth> depths;
    // The choice that shows a depth, or -1 where the first entry of the depth does.
    int (*shows)(int bits, int samples) = nullptr;

    // {8, 3} for a choice the list does not have.
    TDepth DepthOf(int choice) const;
    // The choice that shows a depth, or `previous` when the list has none for it.
    int ChoiceOf(int bits, int samples, int previous) const;
    // Where the list starts for an image: B/W for a 1-bit image; else the record's depth
    // when it keeps every colour of the image; else true colour. `previous` stands for a
    // record depth the list has no choice for.
    int Start(const TIOParamsVals& record, const TImageColours& image, int previous) const;
};

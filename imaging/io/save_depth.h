// The depth a plain save writes a picture at: the one it came with while the picture
// still fits it, else the least of its format's depths that keeps every colour.
#pragma once

class TBitmap;
class TIOParamsVals;
struct TCodec;

// Keeps the depth params ask of codec's writer while the writer keeps every colour of
// bitmap at it; otherwise sets the least depth the writer has that does (a palette of
// up to 256 entries, else true colour; the deepest palette where the format has no true
// colour). Returns whether the parameters changed. One pass over the picture, which
// stops counting past 256 colours.
bool FitSaveDepth(const TBitmap& bitmap, const TCodec& codec, TIOParamsVals& params);

// Shared by the TIFF tests: reading a file with our reader and making sample pictures
// in the forms the oracle tools take.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TBitmap;
class TIOParamsVals;

namespace tifftest {

// Reads image `index` of a file; returns the image count.
int ReadTiff(const QString& path, TBitmap& bitmap, int index = 0, TIOParamsVals* params = nullptr);
// Writes a PBM (P4) of a 1-bit bitmap; white pixels 0 as PBM has them.
void WritePBM(const TBitmap& bitmap, const QString& path);
// A bilevel picture with runs of every length (short, long, across bytes).
TBitmap BilevelPattern(int w, int h, uint32_t seed);
// Writes n little-endian directory entries {tag, type, count, value} of 12 bytes each
// at p: a single SHORT in the value's first two bytes, anything else as 32 bits.
void PutIfdEntries(uint8_t* p, const uint32_t (*entries)[4], int n);
// Bytes in stretches of 1 to `longest`, one in `repeatOneIn` of them a repeated byte
// (a repeat when packed), the others noise (literals).
QByteArray NoiseAndRepeats(qsizetype bytes, uint32_t seed, int longest, int repeatOneIn);

}  // namespace tifftest

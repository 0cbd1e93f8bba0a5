// Copying an image of a TIFF into another TIFF of the same byte order: its directory,
// its values and the data they point to, byte for byte, only the offsets changed.
#pragma once

#include "imaging/io/tiff/tiff_ifd.h"

#include <cstdint>
#include <map>
#include <utility>

class TStream;

struct TTiffCopiedIfd {
    int64_t IfdAt = 0;   // the directory, from the new file's start
    int64_t NextAt = 0;  // where its next-directory offset lies (0 for now)
};

// Copies the images of one TIFF file into a new one that is written at the same time.
// The data of every strip and tile, the values of every tag and the directories of
// Exif, GPS and sub-images are copied; blocks that images share are copied once. A
// value or strip outside the old file is left out or cut at its end, as a reader finds
// it; the free-space tags go, as the new file has none. Unknown tags that hold offsets
// of their own cannot be told apart and are copied as they are. What the copies add is
// held to twice the old file's size, however its blocks overlap.
class TTiffPageCopier {
public:
    TTiffPageCopier(const TTiffFile& from, TStream& out, int64_t base);
    // Copies the directory at offset with all it points to, at the stream's position.
    TTiffCopiedIfd Copy(uint32_t offset) { return copyIfd(offset, 0); }

private:
    struct Block {
        uint32_t at;    // in the new file
        int64_t bytes;  // copied: cut at the old file's end
    };
    TTiffCopiedIfd copyIfd(uint32_t offset, int depth);
    Block block(int64_t at, int64_t bytes);
    void pad();
    void spend(int64_t bytes);

    const TTiffFile& from_;
    TStream& out_;
    int64_t base_;
    int64_t budget_;
    std::map<std::pair<int64_t, int64_t>, Block> blocks_;
    std::map<uint32_t, uint32_t> ifds_;  // sub-directories copied: old offset, new
};

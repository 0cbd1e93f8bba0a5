// The frames of a multi-image file (the frames of an animated GIF, the pages of a TIFF),
// read one by one for the multi-image input/output and the open dialog's preview.
#pragma once

#include "imaging/common/types.h"
#include "imaging/io/io_params.h"
#include "platform/core/color.h"

#include <cstdint>
#include <memory>

class TBitmap;
class TStream;

// What a frame of a GIF or TIFF file adds beside its picture and record. Delay also
// carries the last display time seen from one GIF frame to the next.
struct TMultiFrame {
    int Delay = 10;
    bool HasBackground = false;
    TColor Background = 0;
};

// Reads the frames of a GIF (ioGIF) or TIFF (ioTIFF) stream that begins at `start`, as
// the multi-image loader (imaging/view/multi_io.h) reads them. The file's frames are
// found once, at the first read, so that reading all of them costs time in step with the
// file. Callers on other threads decode with it and hand the frames over to the loader's
// AddFrame. The frames read together hold
// no more than the file's size allows (see kHeldBytesPerKiB): the frame that would go
// beyond is refused, in the language given, before it is decoded.
class TMultiFrameReader {
public:
    TMultiFrameReader(TStream& stream, int64_t start, uint8_t fileType, TMsgLanguage language = msEnglish);
    ~TMultiFrameReader();
    // Weighs frame i (a TIFF page) against what the frames before it hold, before it is
    // decoded; false when there is no such frame. Raises what reading it would raise.
    bool Claim(int i, const TIOParamsVals& record);
    // Frame i: returns the file's frame count, 0 when there is no such frame. The
    // record's indexes and name are left for AddFrame to set.
    int Read(int i, TBitmap& bitmap, TIOParamsVals& record, TMultiFrame& frame);

private:
    struct Walk;
    void walk();
    void admit(int i, int64_t bytes);
    TStream& stream_;
    int64_t start_;
    uint8_t fileType_;
    TMsgLanguage language_;
    std::unique_ptr<Walk> walk_;
    int64_t budget_ = 0, held_ = 0;
    int claimed_ = -1, frames_ = 0;
};

// One frame, read by a reader of its own.
int ReadMultiFrame(TStream& stream, int64_t start, uint8_t fileType, int i, TBitmap& bitmap, TIOParamsVals& record,
                   TMultiFrame& frame);

// Reading the frames of a GIF or TIFF file one by one, within a budget the file's size sets.
#include "imaging/io/multi_frame.h"

#include "imaging/common/msg_tables.h"
#include "imaging/io/gif/gif.h"
#include "imaging/io/tiff/tiff.h"
#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

#include <algorithm>

struct TMultiFrameReader::Walk {
    TGifFrames gif;
    TTiffPages tiff;
};

namespace {

// The frames of one file together hold at most this much a KiB of the file (however
// few its bytes, the first frame always loads as an open would load it). Frames may
// share their data, so each passing the readers' own rules says nothing of the sum; a
// load holds them all beside a frame being packed or decoded, and the whole must stay
// within 64 MiB a KiB.
constexpr int64_t kHeldBytesPerKiB = int64_t(24) << 20;

}  // namespace

TMultiFrameReader::TMultiFrameReader(TStream& stream, int64_t start, uint8_t fileType, TMsgLanguage language)
    : stream_(stream), start_(start), fileType_(fileType), language_(language)
{
    const int64_t bytes = std::max<int64_t>(stream.Size() - start, 0);
    budget_ = kHeldBytesPerKiB * std::max<int64_t>(1, (bytes + 1023) / 1024);
}

TMultiFrameReader::~TMultiFrameReader() = default;

void TMultiFrameReader::walk()
{
    if (walk_)
        return;
    auto walk = std::make_unique<Walk>();
    stream_.SetPosition(start_);
    if (fileType_ == ioGIF)
        walk->gif = WalkGIFFrames(stream_);
    else
        walk->tiff = WalkTIFFPages(stream_);
    walk_ = std::move(walk);
}

void TMultiFrameReader::admit(int i, int64_t bytes)
{
    if (i == claimed_)
        return;
    if (frames_ > 0 && held_ + bytes > budget_) {
        const bool german = MsgColumn(language_) == msGerman;
        throw EInvalidGraphic(
            (german ? QStringLiteral("Die Seiten der Datei beanspruchen zusammen mehr Speicher, als ihre %1 Bytes "
                                     "beschreiben können; ab Seite %2 wurde nichts geladen.")
                    : QStringLiteral("The pages of the file together claim more memory than its %1 bytes can "
                                     "describe; nothing was loaded from page %2 on."))
                .arg(std::max<int64_t>(stream_.Size() - start_, 0))
                .arg(i + 1));
    }
    held_ += bytes;
    claimed_ = i;
    ++frames_;
}

bool TMultiFrameReader::Claim(int i, const TIOParamsVals& record)
{
    walk();
    if (fileType_ == ioGIF)
        return true;  // a GIF frame is weighed once decoded: its size follows its own bytes
    if (i == claimed_)
        return true;
    stream_.SetPosition(start_);
    const int64_t bytes = TIFFPageBytes(stream_, walk_->tiff, i, record);
    if (bytes <= 0)
        return false;
    admit(i, bytes);
    return true;
}

int TMultiFrameReader::Read(int i, TBitmap& bitmap, TIOParamsVals& record, TMultiFrame& frame)
{
    walk();
    stream_.SetPosition(start_);
    TProgressRec rec;  // no progress of the reader's own, never aborted
    if (fileType_ == ioGIF) {
        record.GifImageIndex = i;
        TBitmap decoded;
        const int count = ReadGIFFrame(stream_, walk_->gif, i, decoded, record, rec);
        if (count <= 0 || i >= count)
            return 0;
        admit(i, int64_t(decoded.BytesPerLine()) * decoded.Height());
        bitmap = decoded;
        if (record.GifDelayTime > 0)
            frame.Delay = record.GifDelayTime * 10;
        frame.HasBackground = true;
        frame.Background = IORGBToColor(record.GifBackground);
        record.FileType = ioGIF;
        return count;
    }
    record.TiffImageIndex = i;
    if (!Claim(i, record))
        return 0;
    stream_.SetPosition(start_);
    const int count = ReadTIFFPage(stream_, walk_->tiff, i, bitmap, record, rec);
    if (count <= 0 || i >= count)
        return 0;
    frame.Delay = 100;
    frame.HasBackground = false;
    record.FileType = ioTIFF;
    return count;
}

int ReadMultiFrame(TStream& stream, int64_t start, uint8_t fileType, int i, TBitmap& bitmap, TIOParamsVals& record,
                   TMultiFrame& frame)
{
    return TMultiFrameReader(stream, start, fileType).Read(i, bitmap, record, frame);
}

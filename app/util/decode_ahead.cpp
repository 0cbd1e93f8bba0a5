// Decoding JPEGs ahead on worker threads and handing them over in order.
#include "app/util/decode_ahead.h"

#include "imaging/io/codec_table.h"
#include "imaging/io/jpeg/jpeg.h"
#include "platform/core/parallel_for.h"
#include "platform/core/streams.h"

#include <algorithm>

#include <QFileInfo>

namespace {

// Several decoded pictures are held at once: larger files load one at a time, as usual.
constexpr qint64 kMaxAheadFileBytes = 16 << 20;

bool decodesAhead(const QString& path)
{
    const TCodec* codec = CodecForFileName(path);
    return codec && codec->FileType == ioJPEG && QFileInfo(path).size() <= kMaxAheadFileBytes;
}

void decodeInto(const QString& path, TDecodedPicture& slot)
{
    try {
        TFileStream fs(path, fmOpenRead);
        TProgressRec quiet;
        ReadJPEGStream(fs, slot.Bitmap, *slot.Params, quiet);
        slot.Ok = true;
    } catch (...) {
        slot.Ok = false;
        slot.Bitmap = TBitmap();
    }
}

}  // namespace

std::unique_ptr<TDecodedPicture> DecodePicture(const QString& path, const TIOParamsVals& params, int minLongSide)
{
    if (!decodesAhead(path))
        return nullptr;
    auto picture = std::make_unique<TDecodedPicture>();
    picture->Params = std::make_unique<TIOParamsVals>();
    picture->Params->Assign(params);
    picture->Params->JpegMinLongSide = minLongSide;
    decodeInto(path, *picture);
    return picture;
}

TDecodeAhead::TDecodeAhead(const QStringList& files, const TIOParamsVals& params, TOptions options)
    : files_(files), options_(std::move(options)), slots_(size_t(files.size())), ids_(size_t(files.size()), -1)
{
    params_.Assign(params);
    const int threads = ParallelThreads();
    window_ = std::max(1, options_.aheadPerThread) * threads;
    // On one processor the window does it all itself, as fast as it can be done.
    if (threads <= 1 || files_.isEmpty())
        return;
    // The readers ask for the screen's resolution; it is read once, here on the UI thread.
    ScreenDpiX();
    ScreenDpiY();
    TJobs::TOptions pool;
    pool.threads = std::min<int>(threads, int(files_.size()));
    pool.yieldToWindow = options_.yieldToWindow;
    jobs_ = std::make_unique<TJobs>(pool);
    ahead_ = true;
    fill();
}

TDecodeAhead::~TDecodeAhead() = default;

void TDecodeAhead::fill()
{
    while (next_ < int(files_.size()) && next_ < taken_ + window_) {
        const int i = next_++;
        if (options_.mayDecodeAhead && !options_.mayDecodeAhead(i))
            continue;
        ids_[size_t(i)] = jobs_->Start(
            [this, i] {
                std::unique_ptr<TDecodedPicture> picture = DecodePicture(files_[i], params_, options_.minLongSide);
                if (picture && picture->Ok && options_.finish) {
                    try {
                        options_.finish(*picture);
                    } catch (...) {
                        // The ordinary load meets the same fault and reports it.
                        picture.reset();
                    }
                }
                slots_[size_t(i)] = std::move(picture);
            },
            {}, {{files_[i]}, {}});
    }
}

int TDecodeAhead::jobsEnded(int from, int to) const
{
    int ended = 0;
    for (int i = from; i < to; ++i)
        if (ids_[size_t(i)] >= 0 && jobs_->Ended(ids_[size_t(i)]))
            ++ended;
    return ended;
}

TDecodedPicture* TDecodeAhead::Take(int index)
{
    current_.reset();
    if (!ahead_ || index < taken_ || index >= int(files_.size()))
        return nullptr;
    // Files passed over that have not started never will; their room goes to the ones
    // after, this one first.
    const int from = taken_;
    if (index >= next_) {
        next_ = index;
        taken_ = index;
        fill();
    }
    // Every decode up to this file ends first: those passed over are dropped.
    TJobs::TId last = -1;
    for (int i = from; i <= index; ++i)
        last = std::max(last, ids_[size_t(i)]);
    if (last >= 0) {
        const int end = std::min<int>(index + window_, int(files_.size()));
        int reported = -1;
        auto tick = [&] {
            if (!options_.progress)
                return;
            const int percent = jobsEnded(index, end) * 100 / (end - index);
            if (percent != reported)
                options_.progress(reported = percent);
        };
        tick();
        jobs_->Wait(last, tick);
    }
    for (int i = from; i < index; ++i)
        slots_[size_t(i)].reset();
    current_ = std::move(slots_[size_t(index)]);
    taken_ = index + 1;
    fill();
    return current_ && current_->Ok ? current_.get() : nullptr;
}

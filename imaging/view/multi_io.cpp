// Loading and saving every frame of a multi-image file through a multi-image view.
#include "imaging/view/multi_io.h"

#include "imaging/common/msg_tables.h"
#include "imaging/view/multi_view.h"
#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/video/avi_reader.h"

#include <QFileInfo>

TImageKitMIO::TImageKitMIO(QObject* owner) : QObject(owner) {}

TImageKitMIO::~TImageKitMIO() { detach(); }

void TImageKitMIO::detach()
{
    if (view_)
        view_->RemoveBitmapChangeListener(&TImageKitMIO::viewChanged, this);
    view_.clear();
}

void TImageKitMIO::SetAttachedMView(TImageKitMView* view)
{
    detach();
    view_ = view;
    if (!view)
        return;
    view->AddBitmapChangeListener(&TImageKitMIO::viewChanged, this);
    view->PopLastChange();
    records_.clear();
    for (int i = 0; i < view->ImageCount(); ++i)
        records_.push_back(std::make_unique<TIOParamsVals>());
    renumber();
}

void TImageKitMIO::viewChanged(void* data, TIKView*) { static_cast<TImageKitMIO*>(data)->syncWithView(); }

void TImageKitMIO::syncWithView()
{
    if (!view_)
        return;
    const int change = view_->PopLastChange();
    const int n = view_->LastChangeIndex();
    const int count = ImageCount();
    if (change == 1) {
        auto record = std::make_unique<TIOParamsVals>();
        if (count > 0)
            record->Assign(*records_[size_t(std::clamp(n, 0, count - 1))]);
        records_.insert(records_.begin() + std::clamp(n, 0, count), std::move(record));
    } else if (change == 2 && n >= 0 && n < count) {
        records_.erase(records_.begin() + n);
    } else {
        return;
    }
    // Only the records from the change on move: a load that appends costs no pass
    // over the records before.
    renumber(std::max(n, 0));
}

void TImageKitMIO::renumber(int from)
{
    for (size_t i = size_t(std::max(from, 0)); i < records_.size(); ++i) {
        records_[i]->GifImageIndex = int(i);
        records_[i]->TiffImageIndex = int(i);
    }
}

TIOParamsVals* TImageKitMIO::Params(int index) const
{
    return index >= 0 && index < ImageCount() ? records_[size_t(index)].get() : nullptr;
}

TIOParamsVals& TImageKitMIO::insertFrame(int at)
{
    view_->InsertImage(at);
    // The listener made the record; should the view have been changed behind our back,
    // the lists are matched again here.
    while (ImageCount() < view_->ImageCount())
        records_.insert(records_.begin() + std::min(at, ImageCount()), std::make_unique<TIOParamsVals>());
    return *records_[size_t(at)];
}

void TImageKitMIO::progress(int i, int count)
{
    if (OnProgress && count > 0)
        OnProgress(this, int(int64_t(i) * 100 / count));
}

void TImageKitMIO::LoadFromFile(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("gif")) {
        TFileStream fs(fileName, fmOpenRead);
        LoadFromStreamGIF(fs);
    } else if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) {
        TFileStream fs(fileName, fmOpenRead);
        LoadFromStreamTIFF(fs);
    } else if (ext == QLatin1String("avi")) {
        LoadFromFileAVI(fileName);
    }
}

void TImageKitMIO::setFrame(int at, const TMultiFrame& frame, TIOParamsVals& record)
{
    if (frame.HasBackground)
        view_->SetImageBackground(at, frame.Background);
    view_->SetImageDelay(at, frame.Delay);
    record.GifImageIndex = record.TiffImageIndex = at;
    record.FileName.clear();
}

void TImageKitMIO::AddFrame(const TBitmap& bitmap, const TIOParamsVals& record, const TMultiFrame& frame,
                            int fileFrames)
{
    if (!view_)
        return;
    const TImageKitMView::THold hold(*view_);
    const int at = ImageCount();
    TIOParamsVals& mine = insertFrame(at);
    mine.Assign(record);
    view_->SetImage(at, &bitmap);
    setFrame(at, frame, mine);
    fileFrames_ = fileFrames;
}

void TImageKitMIO::LoadFromStreamGIF(TStream& stream) { loadStreamFrames(stream, ioGIF); }

void TImageKitMIO::LoadFromStreamTIFF(TStream& stream) { loadStreamFrames(stream, ioTIFF); }

// The frame loop of GIF and TIFF. A frame that fails leaves no empty image behind; the
// frames before it stay. The view is laid out once, when the load ends.
void TImageKitMIO::loadStreamFrames(TStream& stream, uint8_t fileType)
{
    if (!view_)
        return;
    TMultiFrame frame;
    TMultiFrameReader reader(stream, stream.Position(), fileType, MsgLanguage);
    {
        const TImageKitMView::THold hold(*view_);
        int at = std::max(view_->SelectedImage(), 0);
        fileFrames_ = 0;
        for (int i = 0, count = 1; i < count; ++i) {
            // The frame's size is weighed before it goes in: inserting it packs the
            // frame before it, which for a moment takes that frame twice.
            if (!reader.Claim(i, TIOParamsVals()))
                break;
            TIOParamsVals& record = insertFrame(at);
            TBitmap bitmap;
            try {
                count = reader.Read(i, bitmap, record, frame);
            } catch (...) {
                view_->DeleteImage(at);
                throw;
            }
            if (count <= 0) {
                view_->DeleteImage(at);
                break;
            }
            fileFrames_ = count;
            setFrame(at, frame, record);
            view_->SetImage(at, &bitmap);
            progress(i, count);
            ++at;
        }
    }
    view_->ImageChanged();
}

void TImageKitMIO::LoadFromFileAVI(const QString& fileName)
{
    if (!view_)
        return;
    TAviReader video(fileName);
    fileFrames_ = video.FrameCount();
    const int count = std::min(fileFrames_, std::max(VideoFrameLimit, 0));
    const int interval = AviFrameInterval(video.Rate(), video.Scale());
    const TImageKitMView::THold hold(*view_);
    int at = std::max(view_->SelectedImage(), 0);
    for (int i = 0; i < count; ++i) {
        TIOParamsVals& record = insertFrame(at);
        TBitmap bitmap;
        if (!video.ReadFrame(i, bitmap, VideoBoxWidth, VideoBoxHeight)) {
            view_->DeleteImage(at);
            view_->Update();
            throw EInvalidGraphic(
                ReasonText("AVI-Einzelbild %1 kann nicht gelesen werden", "unable to read AVI frame %1").arg(i));
        }
        view_->SetImage(at, &bitmap);
        view_->SetImageDelay(at, interval);
        record.BitsPerSample = 8;
        record.SamplesPerPixel = 3;
        record.GifImageIndex = record.TiffImageIndex = at;
        record.DpiX = ScreenDpiX();
        record.DpiY = ScreenDpiY();
        // The frame's own size, also when the view keeps a reduced copy.
        record.Width = video.Width();
        record.Height = video.Height();
        record.FileName = fileName;
        record.FileType = ioUnknown;
        record.FreeColorMap();
        progress(i, count);
        ++at;
    }
    view_->Update();
    view_->ImageChanged();
}

bool TImageKitMIO::DoPreviews(int index, int pages)
{
    TIOParamsVals* record = Params(index);
    if (!view_ || !record || !view_->GetBitmap())
        return false;
    // The dialog works on an input/output component: one over a copy of the current
    // image, carrying this image's record, which takes the result back when confirmed.
    TBitmap copy(*view_->GetBitmap());
    TImageKitIO io;
    io.SetAttachedBitmap(&copy);
    io.AssignParams(*record);
    io.MsgLanguage = MsgLanguage;
    io.PreviewsParams = PreviewsParams;
    io.PreviewFont = PreviewFont;
    const bool ok = io.DoPreviews(pages);
    if (ok)
        record->Assign(io.Params());
    renumber();
    view_->Update();
    return ok;
}

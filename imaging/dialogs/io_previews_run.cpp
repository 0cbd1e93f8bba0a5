// The format parameter dialog at work: pages, the working copy, change handlers, the
// preview through the real writer and reader, the colour panels and OK.
#include "imaging/dialogs/io_previews_dialog.h"

#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/palette_dialog.h"
#include "imaging/io/codec_table.h"
#include "imaging/io/image_kit_io.h"
#include "imaging/kit/image_kit.h"
#include "platform/core/exceptions.h"
#include "platform/core/rounding.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"

#include <QTimer>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

// ---- page set ------------------------------------------------------------------------

bool TfIOPreviews::SetPages(int pages)
{
    // Bits of no page are dropped.
    int known = iopgAll | iopgFileType;
    for (const auto& page : pagesBuilt_)
        known |= page->Bit();
    pages_ = pages & known;
    const int own = record_ ? PageOfFileType(record_->FileType) : 0;
    if (pages_ & iopgFileType)
        pages_ |= own;
    return !(pages == iopgFileType && own == 0);
}

bool TfIOPreviews::PageOffered(int page) const { return (pages_ & iopgAll) || (pages_ & page); }

int TfIOPreviews::pageIndex(int bit) const
{
    for (size_t i = 0; i < pagesBuilt_.size(); ++i)
        if (pagesBuilt_[i]->Bit() == bit)
            return int(i);
    return -1;
}

int TfIOPreviews::ActivePage() const
{
    const int i = PageControl1->currentIndex();
    if (i < 0 || i >= int(pagesBuilt_.size()) || !PageControl1->isTabVisible(i))
        return 0;
    return pagesBuilt_[size_t(i)]->Bit();
}

void TfIOPreviews::ShowPage(int page)
{
    const int i = pageIndex(page);
    if (i >= 0 && PageControl1->isTabVisible(i))
        PageControl1->setCurrentIndex(i);
}

// ---- activation and page change ------------------------------------------------------------

void TfIOPreviews::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per opening: a message box over the dialog must not reset the page.
    if (!activated_)
        Guarded([this] { FormActivate(); });
}

void TfIOPreviews::FormActivate()
{
    activated_ = true;
    ready_ = false;
    {
        const QSignalBlocker block(SpeedButton1);
        SpeedButton1->setChecked(lockDefault_);
    }
    Button3->setEnabled(!lockDefault_);
    int first = -1;
    {
        const QSignalBlocker block(PageControl1);
        for (size_t i = 0; i < pagesBuilt_.size(); ++i) {
            const bool shown = PageOffered(pagesBuilt_[i]->Bit());
            PageControl1->setTabVisible(int(i), shown);
            if (shown && first < 0)
                first = int(i);
        }
        if (first >= 0)
            PageControl1->setCurrentIndex(first);
        // Without any page there is nothing to edit.
        PageControl1->setVisible(first >= 0);
    }
    ready_ = true;
    // The source view holds the image itself until "<<" codes it.
    if (const TBitmap* source = ImageKit1->Bitmap())
        image_ = TImageColours::Of(*source);
    LoadWorkingCopy();
    ShowWorkingCopy();
    ImageKit1->Fit();
    // The pending events run before the first preview, in the dialog's own loop: run here,
    // inside showing, a close among them would come before that loop and leave it waiting.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Guarded([this] { PageControl1Change(); });
    });
}

void TfIOPreviews::PageControl1Change()
{
    // Settings changed on the page left and not confirmed are dropped.
    ready_ = true;
    LoadWorkingCopy();
    ShowWorkingCopy();
    if (ActivePage())
        DoPreview(ImageKit2);
}

// ---- the working copy ----------------------------------------------------------------

void TfIOPreviews::LoadWorkingCopy()
{
    if (!record_)
        return;
    work_.Assign(*record_);
    for (const auto& page : pagesBuilt_)
        page->Load(work_, image_);
}

void TfIOPreviews::WritePage(int page, TIOParamsVals& params) const
{
    if (record_ && &params != record_)
        params.Assign(*record_);
    if (const int i = pageIndex(page); i >= 0)
        pagesBuilt_[size_t(i)]->Write(work_, params);
}

void TfIOPreviews::ShowWorkingCopy()
{
    const int page = ActivePage();
    const bool wasReady = ready_;
    ready_ = false;
    const TBitmap* source = ImageKit1->Bitmap();
    if (const int i = pageIndex(page); i >= 0) {
        if (source) {
            const int64_t b = source->PixelFormat() == pf1bit ? 1 : 24;
            const int64_t bytes = ((b * source->Width() + 31) / 32) * 4 * source->Height();
            OriginalSizes[size_t(i)]->setText(QString::number(bytes) + QStringLiteral(" bytes"));
        }
        pagesBuilt_[size_t(i)]->Show(*this);
    }
    ShowNote(page);
    ready_ = wasReady;
}

void TfIOPreviews::ShowNote(int page)
{
    const int i = pageIndex(page);
    if (i < 0)
        return;
    const TFormatPage& p = *pagesBuilt_[size_t(i)];
    TIOParamsVals params;
    WritePage(page, params);
    const bool german = language_ == msGerman;
    const QString reduced = p.ReductionNote(work_, image_, german);
    QString why = p.WriterNote(params, german);
    if (!why.isEmpty())
        why += german ? QStringLiteral(": wird unkomprimiert gespeichert.") : QStringLiteral(": stored uncompressed.");
    if (!reduced.isEmpty())
        why = why.isEmpty() ? reduced : reduced + u'\n' + why;
    Notes[size_t(i)]->setText(why);
}

// ---- changes ----------------------------------------------------------------------------------

void TfIOPreviews::Changed()
{
    if (SpeedButton1->isChecked()) {
        DoPreview(ImageKit2);
        ImageKit2->repaint();
    } else if (const int i = pageIndex(ActivePage()); i >= 0) {
        // The size of the settings before is no size of these; Preview tells the new one.
        CompressedSizes[size_t(i)]->setText(QStringLiteral("---"));
    }
}

// ---- preview ------------------------------------------------------------------------------

void TfIOPreviews::ProgressHandler(int percent)
{
    ProgressBar1->setValue(Trunc(double(percent) / progressDivisor_) + progressOffset_);
}

void TfIOPreviews::Guarded(const std::function<void()>& fn)
{
    // A writer's error is reported as the default handler would; the dialog stays
    // open with the previous result.
    TApplication::Guard(fn);
    ProgressBar1->setValue(0);
}

void TfIOPreviews::DoPreview(TImageKit* target)
{
    const int page = ActivePage();
    const int i = pageIndex(page);
    TBitmap* source = ImageKit1->Bitmap();
    if (i < 0 || !source || source->Empty())
        return;
    const TIOFileType type = FileTypeOfPage(page);
    const TCodec& codec = CodecOf(type);

    // The parameters a save would use once OK took this page's settings.
    TIOParamsVals& params = io_->Params();
    WritePage(page, params);
    noCoder_ = !codec.Write || !codec.Read || !pagesBuilt_[size_t(i)]->CoderPresent(params);
    if (noCoder_) {
        CompressedSizes[size_t(i)]->setText(QString::fromLatin1(codec.Format) + QStringLiteral(" codec not available"));
        if (target == ImageKit2) {
            target->GetBitmap()->FreeImage();
            target->Update();
        }
        return;
    }

    // Written through the component's own save path, so that the bytes are the file's.
    TMemoryStream coded;
    progressOffset_ = 0;
    progressDivisor_ = 2;
    struct TAttached {
        TImageKitIO& io;
        ~TAttached() { io.SetAttachedBitmap(nullptr); }
    } attached{*io_};
    io_->SetAttachedBitmap(source);
    io_->SaveToStream(coded, type);
    CompressedSizes[size_t(i)]->setText(QString::number(coded.Size()) + QStringLiteral(" bytes"));

    // Read back as a load would: the result is what the file holds.
    coded.SetPosition(0);
    TIOParamsVals readParams;
    readParams.JpegDctMethod = work_.JpegDctMethod;
    TProgressRec rec;
    rec.fOnProgress = io_->OnProgress;
    rec.Sender = io_.get();
    progressOffset_ = 50;
    TBitmap decoded;
    codec.Read(coded, decoded, readParams, rec);
    previewMap_ = readParams.ColorMap;
    ProgressBar1->setValue(0);
    progressOffset_ = 0;

    target->GetBitmap()->Assign(decoded);
    if (target == ImageKit2) {
        syncResultView();
    } else {
        target->Update();
    }
}

void TfIOPreviews::syncResultView()
{
    ImageKit2->LockUpdate();
    ImageKit2->SetZoom(ImageKit1->Zoom());
    ImageKit2->SetViewXY(ImageKit1->ViewX(), ImageKit1->ViewY());
    ImageKit2->UnlockUpdate();
}

void TfIOPreviews::Button6Click()
{
    Guarded([this] {
        DoPreview(ImageKit1);
        ImageKit1->Update();
        DoPreview(ImageKit2);
    });
}

// ---- colour panels --------------------------------------------------------------------------

void TfIOPreviews::PanelClick(QPushButton* panel)
{
    const auto page = std::ranges::find_if(pagesBuilt_, [panel](const auto& p) { return p->PanelColour(panel); });
    if (page == pagesBuilt_.end())
        return;
    TIORGB* color = &(work_.*((*page)->PanelColour(panel)));
    // Never more entries than the palette holds; true colour picks from the colour dialog.
    const TDepth depth = (*page)->SavedDepth(work_);
    const int bits = depth.bits * depth.samples;
    TColor chosen = IORGBToColor(*color);
    bool picked = false;
    if (!previewMap_.empty() && bits <= 8) {
        const int count = std::min(1 << bits, int(previewMap_.size()));
        std::vector<TColor> entries;
        for (int k = 0; k < count; ++k)
            entries.push_back(IORGBToColor(previewMap_[size_t(k)]));
        if (PickFromPalette) {
            picked = PickFromPalette(entries, chosen);
        } else {
            TImageKitPaletteDialog d(this);
            d.SetPalette(entries, count);
            d.CancelButton()->setText(paletteCancel_);
            picked = d.Execute();
            if (picked)
                chosen = d.ChosenColor();
        }
    } else if (PickColor) {
        picked = PickColor(chosen);
    } else {
        const QColor c = QColorDialog::getColor(ToQColor(chosen), this);
        picked = c.isValid();
        if (picked)
            chosen = RGB(c.red(), c.green(), c.blue());
    }
    if (!picked)
        return;
    *color = ColorToIORGB(chosen);
    PaintPanel(panel, *color);
}

// ---- OK ---------------------------------------------------------------------------------------

void TfIOPreviews::Button1Click()
{
    if (record_)
        WritePage(ActivePage(), *record_);
    accept();
}

// ---- the opener -------------------------------------------------------------------------------

bool RunIOPreviews(TImageKitIO& io, int pages)
{
    TBitmap* bitmap = io.Bitmap();
    if (!bitmap)
        return false;
    TfIOPreviews form(QApplication::activeWindow());
    form.SetLockPreviewDefault((io.PreviewsParams & ioppDefaultLockPreview) != 0);
    form.SetParams(&io.Params());
    form.SetLanguage(io.MsgLanguage);
    form.setFont(io.PreviewFont.toQFont());
    form.ImageKit1->GetBitmap()->Assign(*bitmap);
    form.ImageKit1->Update();
    if (!form.SetPages(pages))
        return false;
    return form.exec() == QDialog::Accepted;
}

// The TIFF page: compression, photometric, colours and the scanned document's fields.
#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/tiff/tiff.h"
#include "platform/graphics/bitmap.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

constexpr TDepth kDepths[] = {{1, 1}, {4, 1}, {8, 1}, {16, 1}, {8, 3}};
constexpr TColourChoices kColours{kDepths};
constexpr int kPhotometricCMYK = 5;

// Photometric entries that fix the colour list.
bool FullColourPhotometric(int p) { return p == kPhotometricCMYK || p == 6 || p == 7; }
bool GreyPhotometric(int p) { return p == 0 || p == 1; }

constexpr int kTiffChoiceBW = 0, kTiffChoice16M = 4;

class TTiffPage : public TFormatPage {
public:
    TTiffPage() : TFormatPage(iopgTIFF, "TIFF", kColours) {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.ComboBox2 =
            NewList(page, "ComboBox2",
                    {"UNCOMPRESSED", "CCITT1D", "G3FAX1D", "G3FAX2D", "G4FAX", "LZW", "OLDJPEG", "JPEG", "PACKBITS"});
        f.Edit1 = NewSpin(page, "Edit1", 1000);
        f.ComboBox3 =
            NewList(page, "ComboBox3",
                    {"WHITEISZERO", "BLACKISZERO", "RGB", "RGBPALETTE", "TRANSPMASK", "CMYK", "YCBCR", "CIELAB"});
        f.ComboBox4 = NewList(page, "ComboBox4", {"B/W", "16", "256", "65536", "16M"});
        Row(f, g, 0, LabelMsg::Compression, f.ComboBox2);
        Row(f, g, 1, LabelMsg::ImageIndex, f.Edit1);
        Row(f, g, 2, LabelMsg::Photometric, f.ComboBox3);
        Row(f, g, 3, LabelMsg::Colors, f.ComboBox4);
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::ScannedDocumentInfo);
        auto* bg = new QGridLayout(box);
        f.Edit4 = New<QLineEdit>(box, "Edit4");
        f.Edit5 = New<QLineEdit>(box, "Edit5");
        f.Edit6 = New<QLineEdit>(box, "Edit6");
        f.Edit7 = New<QLineEdit>(box, "Edit7");
        f.Edit8 = New<QLineEdit>(box, "Edit8");
        f.Edit2 = New<QLineEdit>(box, "Edit2");
        f.Edit3 = New<QLineEdit>(box, "Edit3");
        Row(f, bg, 0, LabelMsg::Name, f.Edit4, 0, 3);
        Row(f, bg, 1, LabelMsg::Description, f.Edit5, 0, 3);
        Row(f, bg, 2, LabelMsg::PageName, f.Edit6, 0, 3);
        Row(f, bg, 3, LabelMsg::PageNumber, f.Edit7);
        bg->addWidget(f.Caption(box, LabelMsg::Of, false), 3, 2);
        bg->addWidget(f.Edit8, 3, 3);
        Row(f, bg, 4, LabelMsg::HorizPositionInch, f.Edit2);
        Row(f, bg, 4, LabelMsg::VertPositionInch, f.Edit3, 2);
        g->addWidget(box, 0, 2, 6, 1);
        f.SizeLabels(page, g, 4);

        Bind(f, f.ComboBox2, &TIOParamsVals::TiffCompression);
        // A stored index beyond the box stays until it is edited.
        Bind(f, f.Edit1, &TIOParamsVals::TiffImageIndex, false);
        Bind(f, f.ComboBox3, &TIOParamsVals::TiffPhotometric);
        Bind(f, f.ComboBox4, {});
        // The names and numbers are written into the file as well: any change shows in
        // the size, so every field counts.
        Bind(f, f.Edit4, &TIOParamsVals::TiffDocumentName);
        Bind(f, f.Edit5, &TIOParamsVals::TiffImageDescription);
        Bind(f, f.Edit6, &TIOParamsVals::TiffPageName);
        Bind(f, f.Edit7, &TIOParamsVals::TiffPageNumber);
        Bind(f, f.Edit8, &TIOParamsVals::TiffPageCount);
        Bind(f, f.Edit2, &TIOParamsVals::TiffXPos);
        Bind(f, f.Edit3, &TIOParamsVals::TiffYPos);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        TFormatPage::Show(f);
        coloursFollowPhotometric(f, false);
        // The colours the photometric imposes are the ones written, not only shown.
        choice_ = std::max(0, f.ComboBox4->currentIndex());
    }

    QString WriterNote(const TIOParamsVals& written, bool german) const override
    {
        const int chosen = written.TiffCompression;
        if (TiffWrittenCompression(written) == chosen)
            return {};
        if (chosen >= 1 && chosen <= 4)
            return german ? QStringLiteral("Fax-Kodierung nur für Schwarzweiß (B/W)")
                          : QStringLiteral("Fax coding needs B/W colors");
        if (chosen == 5)
            return german ? QStringLiteral("Kein LZW-Kodierer vorhanden") : QStringLiteral("No LZW coder available");
        return german ? QStringLiteral("JPEG-Kompression wird nicht unterstützt")
                      : QStringLiteral("JPEG compression is not supported");
    }

    // CMYK writes four 8-bit samples, whatever the colour list shows.
    TDepth SavedDepth(const TIOParamsVals& work) const override
    {
        return work.TiffPhotometric == kPhotometricCMYK ? TDepth{8, 4} : TFormatPage::SavedDepth(work);
    }

protected:
    bool Follow(TfIOPreviews& f, QObject*) override
    {
        f.SetReady(false);
        coloursFollowPhotometric(f, f.ComboBox3->currentIndex() != f.WorkingCopy().TiffPhotometric);
        f.SetReady(true);
        return true;
    }

private:
    static void coloursFollowPhotometric(TfIOPreviews& f, bool photometricChanged)
    {
        // Only the user's change of the photometric takes colours away; when the page
        // opens it shows the image's own depth.
        const int p = f.ComboBox3->currentIndex();
        if (FullColourPhotometric(p)) {
            f.ComboBox4->setCurrentIndex(kTiffChoice16M);
            f.ComboBox4->setEnabled(false);
        } else if (GreyPhotometric(p) && (photometricChanged || f.ComboBox4->currentIndex() == kTiffChoiceBW)) {
            f.ComboBox4->setCurrentIndex(kTiffChoiceBW);
            f.ComboBox4->setEnabled(false);
        } else {
            f.ComboBox4->setEnabled(true);
            if (photometricChanged && f.ComboBox4->currentIndex() == kTiffChoiceBW)
                f.ComboBox4->setCurrentIndex(kTiffChoice16M);
        }
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewTiffPage() { return std::make_unique<TTiffPage>(); }

bool TiffStartsBlackAndWhite(const TIOParamsVals& record, const TBitmap& bitmap)
{
    if (bitmap.PixelFormat() == pf1bit)
        return true;
    // Only a record at B/W can start there; the colours are counted for it alone.
    if (kColours.ChoiceOf(record.BitsPerSample, record.SamplesPerPixel, -1) != kTiffChoiceBW)
        return false;
    return kColours.Start(record, TImageColours::Of(bitmap), -1) == kTiffChoiceBW;
}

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
        g->addWidget(f.Caption(page, LabelMsg::Compression), 0, 0);
        g->addWidget(f.ComboBox2, 0, 1);
        g->addWidget(f.Caption(page, LabelMsg::ImageIndex), 1, 0);
        g->addWidget(f.Edit1, 1, 1);
        g->addWidget(f.Caption(page, LabelMsg::Photometric), 2, 0);
        g->addWidget(f.ComboBox3, 2, 1);
        g->addWidget(f.Caption(page, LabelMsg::Colors), 3, 0);
        g->addWidget(f.ComboBox4, 3, 1);
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::ScannedDocumentInfo);
        auto* bg = new QGridLayout(box);
        f.Edit4 = NewEdit(box, "Edit4");
        f.Edit5 = NewEdit(box, "Edit5");
        f.Edit6 = NewEdit(box, "Edit6");
        f.Edit7 = NewEdit(box, "Edit7");
        f.Edit8 = NewEdit(box, "Edit8");
        f.Edit2 = NewEdit(box, "Edit2");
        f.Edit3 = NewEdit(box, "Edit3");
        bg->addWidget(f.Caption(box, LabelMsg::Name), 0, 0);
        bg->addWidget(f.Edit4, 0, 1, 1, 3);
        bg->addWidget(f.Caption(box, LabelMsg::Description), 1, 0);
        bg->addWidget(f.Edit5, 1, 1, 1, 3);
        bg->addWidget(f.Caption(box, LabelMsg::PageName), 2, 0);
        bg->addWidget(f.Edit6, 2, 1, 1, 3);
        bg->addWidget(f.Caption(box, LabelMsg::PageNumber), 3, 0);
        bg->addWidget(f.Edit7, 3, 1);
        bg->addWidget(f.Caption(box, LabelMsg::Of, false), 3, 2);
        bg->addWidget(f.Edit8, 3, 3);
        bg->addWidget(f.Caption(box, LabelMsg::HorizPositionInch), 4, 0);
        bg->addWidget(f.Edit2, 4, 1);
        bg->addWidget(f.Caption(box, LabelMsg::VertPositionInch), 4, 2);
        bg->addWidget(f.Edit3, 4, 3);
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

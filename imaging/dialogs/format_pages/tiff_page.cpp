// The TIFF page: compression, photometric, colours and the scanned document's fields.
#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/tiff/tiff.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Photometric entries that fix the colour list.
bool FullColourPhotometric(int p) { return p == kTiffPhotometricCMYK || p == 6 || p == 7; }
bool GreyPhotometric(int p) { return p == 0 || p == 1; }

constexpr int kTiffChoiceBW = 0, kTiffChoice16M = 4;

class TTiffPage : public TFormatPage {
public:
    TTiffPage() : TFormatPage(iopgTIFF, "TIFF") {}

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

        const auto change = [this, &f] { f.Guarded([this, &f] { this->change(f); }); };
        for (QComboBox* c : {f.ComboBox2, f.ComboBox3, f.ComboBox4})
            QObject::connect(c, &QComboBox::currentIndexChanged, &f, change);
        QObject::connect(f.Edit1, &QSpinBox::valueChanged, &f, change);
        for (QLineEdit* e : {f.Edit4, f.Edit5, f.Edit6, f.Edit7, f.Edit8, f.Edit2, f.Edit3})
            QObject::connect(e, &QLineEdit::textChanged, &f, change);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        TIOWorkingCopy& w = f.Work();
        f.ComboBox2->setCurrentIndex(w.TiffCompression);
        f.Edit1->setValue(w.TiffImageIndex);
        f.ComboBox3->setCurrentIndex(w.TiffPhotometric);
        f.ComboBox4->setCurrentIndex(w.TiffChoice);
        f.Edit4->setText(w.TiffDocumentName);
        f.Edit5->setText(w.TiffImageDescription);
        f.Edit6->setText(w.TiffPageName);
        f.Edit7->setText(QString::number(w.TiffPageNumber));
        f.Edit8->setText(QString::number(w.TiffPageCount));
        f.Edit2->setText(QString::number(w.TiffXPos));
        f.Edit3->setText(QString::number(w.TiffYPos));
        coloursFollowPhotometric(f, false);
        // The colours the photometric imposes are the ones written, not only shown.
        w.TiffChoice = std::max(0, f.ComboBox4->currentIndex());
    }

    QString WriterNote(const TIOWorkingCopy& work, const TIOParamsVals& written, bool german) const override
    {
        if (TiffWrittenCompression(written) == work.TiffCompression)
            return {};
        const int chosen = work.TiffCompression;
        if (chosen >= 1 && chosen <= 4)
            return german ? QStringLiteral("Fax-Kodierung nur für Schwarzweiß (B/W)")
                          : QStringLiteral("Fax coding needs B/W colors");
        if (chosen == 5)
            return german ? QStringLiteral("Kein LZW-Kodierer vorhanden") : QStringLiteral("No LZW coder available");
        return german ? QStringLiteral("JPEG-Kompression wird nicht unterstützt")
                      : QStringLiteral("JPEG compression is not supported");
    }

protected:
    TDepth SavedDepth(const TIOWorkingCopy& work) const override { return work.TiffDepth(); }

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

    void change(TfIOPreviews& f)
    {
        if (!f.Ready())
            return;
        TIOWorkingCopy& w = f.Work();
        f.SetReady(false);
        coloursFollowPhotometric(f, f.ComboBox3->currentIndex() != w.TiffPhotometric);
        f.SetReady(true);
        const int compression = std::max(0, f.ComboBox2->currentIndex());
        const int photometric = std::max(0, f.ComboBox3->currentIndex());
        const int choice = std::max(0, f.ComboBox4->currentIndex());
        // The names and numbers are written into the file as well: any change shows in
        // the size, so every field counts.
        const TIOWorkingCopy before = w;
        w.TiffCompression = compression;
        w.TiffPhotometric = photometric;
        w.TiffChoice = choice;
        w.TiffImageIndex = f.Edit1->value();
        w.TiffXPos = NumberOr(f.Edit2, 0);
        w.TiffYPos = NumberOr(f.Edit3, 0);
        w.TiffDocumentName = f.Edit4->text();
        w.TiffImageDescription = f.Edit5->text();
        w.TiffPageName = f.Edit6->text();
        w.TiffPageNumber = NumberOr(f.Edit7, 0);
        w.TiffPageCount = NumberOr(f.Edit8, 0);
        f.ShowNote(Bit());
        if (before != w)
            f.Changed();
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewTiffPage() { return std::make_unique<TTiffPage>(); }

// The JPEG page: quality, colour space and the coder's finer settings.
#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {

// The quality slider's and the smoothing box's range: stored values outside are clamped.
constexpr int kQualityMax = 100, kSmoothingMax = 100;

class TJpegPage : public TFormatPage {
public:
    TJpegPage() : TFormatPage(iopgJPEG, "JPEG") {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.Edit22 = New<QLineEdit>(page, "Edit22");
        f.Edit22->setMaximumWidth(50);
        f.TrackBar13 = New<QSlider>(page, "TrackBar13");
        f.TrackBar13->setOrientation(Qt::Horizontal);
        f.TrackBar13->setRange(0, kQualityMax);
        f.TrackBar13->setTickInterval(5);
        f.TrackBar13->setTickPosition(QSlider::TicksBelow);
        f.ComboBox13 = NewList(page, "ComboBox13", {"RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"});
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::Advanced);
        auto* bg = new QGridLayout(box);
        f.ComboBox1 = NewList(box, "ComboBox1", {"ISLOW", "IFAST", "FLOAT"});
        f.Edit23 = NewSpin(box, "Edit23", kSmoothingMax);
        f.CheckBox2 = New<QCheckBox>(box, "CheckBox2");
        f.CheckBox3 = New<QCheckBox>(box, "CheckBox3");
        f.CaptionOf(f.CheckBox2, LabelMsg::OptimalHuffman, false);
        f.CaptionOf(f.CheckBox3, LabelMsg::Progressive, false);
        Row(f, bg, 0, LabelMsg::DctMethod, f.ComboBox1);
        Row(f, bg, 1, LabelMsg::SmoothingFactor, f.Edit23);
        bg->addWidget(f.CheckBox2, 0, 2);
        bg->addWidget(f.CheckBox3, 1, 2);
        Row(f, g, 0, LabelMsg::Quality, f.Edit22);
        g->addWidget(f.TrackBar13, 0, 2);
        Row(f, g, 1, LabelMsg::Photometric, f.ComboBox13, 0, 2);
        g->addWidget(box, 2, 0, 1, 3);
        f.SizeLabels(page, g, 3);

        Bind(f, f.TrackBar13, &TIOParamsVals::JpegQuality);
        Bind(f, f.ComboBox13, &TIOParamsVals::JpegColorSpace);
        Bind(f, f.ComboBox1, &TIOParamsVals::JpegDctMethod);
        Bind(f, f.Edit23, &TIOParamsVals::JpegSmoothing);
        Bind(f, f.CheckBox2, &TIOParamsVals::JpegOptimalHuffman);
        Bind(f, f.CheckBox3, &TIOParamsVals::JpegProgressive);
        Watch(f, f.Edit22);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        TFormatPage::Show(f);
        f.Edit22->setText(QString::number(f.WorkingCopy().JpegQuality));
    }

    // JPEG keeps every colour unless it is told to save grey levels.
    QString ReductionNote(const TIOParamsVals& work, const TImageColours& image, bool german) const override
    {
        return work.JpegColorSpace == 1 && !image.grey
                 ? (german ? QStringLiteral("Das Bild wird auf Graustufen reduziert.")
                           : QStringLiteral("The image will be reduced to grey levels."))
                 : QString();
    }

protected:
    // The quality typed moves the slider, which the page reads.
    bool Follow(TfIOPreviews& f, QObject* sender) override
    {
        if (!typedIn(f, sender))
            return true;
        const TIOParamsVals& w = f.WorkingCopy();
        const int quality = std::clamp(NumberOr(f.Edit22, 50), 0, kQualityMax);
        if (quality == w.JpegQuality && f.Edit23->value() == w.JpegSmoothing)
            return false;
        const QSignalBlocker block(f.TrackBar13);
        f.TrackBar13->setValue(quality);
        return true;
    }

    // The slider's position goes back into the edit unless the edit is being typed in.
    void Followed(TfIOPreviews& f, QObject* sender) override
    {
        if (typedIn(f, sender))
            return;
        f.SetReady(false);
        f.Edit22->setText(QString::number(f.WorkingCopy().JpegQuality));
        f.SetReady(true);
    }

private:
    static bool typedIn(const TfIOPreviews& f, const QObject* sender)
    {
        return sender == f.Edit22 || sender == f.Edit23;
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewJpegPage() { return std::make_unique<TJpegPage>(); }

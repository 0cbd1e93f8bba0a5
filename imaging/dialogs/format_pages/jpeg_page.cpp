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

class TJpegPage : public TFormatPage {
public:
    TJpegPage() : TFormatPage(iopgJPEG, "JPEG") {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.Edit22 = NewEdit(page, "Edit22");
        f.Edit22->setMaximumWidth(50);
        f.TrackBar13 = new QSlider(Qt::Horizontal, page);
        f.TrackBar13->setObjectName(QStringLiteral("TrackBar13"));
        f.TrackBar13->setRange(0, kQualityMax);
        f.TrackBar13->setTickInterval(5);
        f.TrackBar13->setTickPosition(QSlider::TicksBelow);
        f.ComboBox13 = NewList(page, "ComboBox13", {"RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"});
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::Advanced);
        auto* bg = new QGridLayout(box);
        f.ComboBox1 = NewList(box, "ComboBox1", {"ISLOW", "IFAST", "FLOAT"});
        f.Edit23 = NewSpin(box, "Edit23", kSmoothingMax);
        f.CheckBox2 = NewCheck(box, "CheckBox2");
        f.CheckBox3 = NewCheck(box, "CheckBox3");
        f.CaptionOf(f.CheckBox2, LabelMsg::OptimalHuffman, false);
        f.CaptionOf(f.CheckBox3, LabelMsg::Progressive, false);
        bg->addWidget(f.Caption(box, LabelMsg::DctMethod), 0, 0);
        bg->addWidget(f.ComboBox1, 0, 1);
        bg->addWidget(f.Caption(box, LabelMsg::SmoothingFactor), 1, 0);
        bg->addWidget(f.Edit23, 1, 1);
        bg->addWidget(f.CheckBox2, 0, 2);
        bg->addWidget(f.CheckBox3, 1, 2);
        g->addWidget(f.Caption(page, LabelMsg::Quality), 0, 0);
        g->addWidget(f.Edit22, 0, 1);
        g->addWidget(f.TrackBar13, 0, 2);
        g->addWidget(f.Caption(page, LabelMsg::Photometric), 1, 0);
        g->addWidget(f.ComboBox13, 1, 1, 1, 2);
        g->addWidget(box, 2, 0, 1, 3);
        f.SizeLabels(page, g, 3);

        const auto edits = [this, &f] { f.Guarded([this, &f] { change(f, true); }); };
        const auto lists = [this, &f] { f.Guarded([this, &f] { change(f, false); }); };
        QObject::connect(f.Edit22, &QLineEdit::textChanged, &f, edits);
        QObject::connect(f.Edit23, &QSpinBox::valueChanged, &f, edits);
        QObject::connect(f.TrackBar13, &QSlider::valueChanged, &f, lists);
        for (QComboBox* c : {f.ComboBox13, f.ComboBox1})
            QObject::connect(c, &QComboBox::currentIndexChanged, &f, lists);
        for (QCheckBox* c : {f.CheckBox2, f.CheckBox3})
            QObject::connect(c, &QCheckBox::toggled, &f, lists);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        const TIOWorkingCopy& w = f.WorkingCopy();
        f.Edit22->setText(QString::number(w.JpegQuality));
        f.TrackBar13->setValue(w.JpegQuality);
        f.ComboBox13->setCurrentIndex(w.JpegColorSpace);
        f.ComboBox1->setCurrentIndex(w.JpegDctMethod);
        f.Edit23->setValue(w.JpegSmoothing);
        f.CheckBox2->setChecked(w.JpegOptimalHuffman);
        f.CheckBox3->setChecked(w.JpegProgressive);
    }

    // JPEG keeps every colour unless it is told to save grey levels.
    QString ReductionNote(const TIOWorkingCopy& work, const TImageColours& image, bool german) const override
    {
        return work.JpegColorSpace == 1 && !image.grey
                 ? (german ? QStringLiteral("Das Bild wird auf Graustufen reduziert.")
                           : QStringLiteral("The image will be reduced to grey levels."))
                 : QString();
    }

private:
    void change(TfIOPreviews& f, bool fromEdits)
    {
        if (!f.Ready())
            return;
        TIOWorkingCopy& w = f.Work();
        if (fromEdits) {
            const int quality = std::clamp(NumberOr(f.Edit22, 50), 0, kQualityMax);
            const int smoothing = f.Edit23->value();
            if (quality == w.JpegQuality && smoothing == w.JpegSmoothing)
                return;
            const QSignalBlocker block(f.TrackBar13);
            f.TrackBar13->setValue(quality);
        }
        const int quality = f.TrackBar13->value();
        if (quality == w.JpegQuality && f.ComboBox13->currentIndex() == w.JpegColorSpace &&
            f.ComboBox1->currentIndex() == w.JpegDctMethod && f.CheckBox2->isChecked() == w.JpegOptimalHuffman &&
            f.Edit23->value() == w.JpegSmoothing && f.CheckBox3->isChecked() == w.JpegProgressive)
            return;
        w.JpegQuality = quality;
        w.JpegColorSpace = std::max(0, f.ComboBox13->currentIndex());
        w.JpegDctMethod = std::max(0, f.ComboBox1->currentIndex());
        w.JpegOptimalHuffman = f.CheckBox2->isChecked();
        w.JpegSmoothing = f.Edit23->value();
        w.JpegProgressive = f.CheckBox3->isChecked();
        // The slider's position goes back into the edit unless the edit is being typed in.
        if (!fromEdits) {
            f.SetReady(false);
            f.Edit22->setText(QString::number(quality));
            f.SetReady(true);
        }
        f.ShowNote(Bit());
        f.Changed();
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewJpegPage() { return std::make_unique<TJpegPage>(); }

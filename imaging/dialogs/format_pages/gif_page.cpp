// The GIF page: colours, transparency and the frame's place and delay.
#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/io_params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// A colour of the GIF's palette: 2^bits entries.
int paletteBits(const TIOWorkingCopy& work) { return work.GifBits; }

class TGifPage : public TFormatPage {
public:
    TGifPage() : TFormatPage(iopgGIF, "GIF") {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.ComboBox5 = NewList(page, "ComboBox5", {"B/W", "4", "8", "16", "32", "64", "128", "256"});
        f.Edit9 = NewSpin(page, "Edit9", 1000);
        f.CheckBox4 = NewCheck(page, "CheckBox4");
        f.CaptionOf(f.CheckBox4, LabelMsg::Transparent);
        f.TransparentColorLabel = f.Caption(page, LabelMsg::TransparentColor);
        f.Panel3 = f.ColorPanel(page, "Panel3", &TIOWorkingCopy::GifTransparentColor, paletteBits);
        g->addWidget(f.Caption(page, LabelMsg::Colors), 0, 0);
        g->addWidget(f.ComboBox5, 0, 1);
        g->addWidget(f.Caption(page, LabelMsg::ImageIndex), 1, 0);
        g->addWidget(f.Edit9, 1, 1);
        g->addWidget(f.CheckBox4, 2, 0);
        g->addWidget(f.TransparentColorLabel, 2, 1);
        g->addWidget(f.Panel3, 2, 2);
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::Advanced);
        auto* bg = new QGridLayout(box);
        f.CheckBox5 = NewCheck(box, "CheckBox5");
        f.CaptionOf(f.CheckBox5, LabelMsg::Interlaced);
        f.Panel4 = f.ColorPanel(box, "Panel4", &TIOWorkingCopy::GifBackground, paletteBits);
        f.Edit10 = NewEdit(box, "Edit10");
        f.Edit11 = NewEdit(box, "Edit11");
        f.Edit12 = NewEdit(box, "Edit12");
        bg->addWidget(f.CheckBox5, 0, 0);
        bg->addWidget(f.Caption(box, LabelMsg::Background), 0, 1);
        bg->addWidget(f.Panel4, 0, 2);
        bg->addWidget(f.Caption(box, LabelMsg::HorizPosition), 1, 0);
        bg->addWidget(f.Edit10, 1, 1);
        bg->addWidget(f.Caption(box, LabelMsg::VertPosition), 2, 0);
        bg->addWidget(f.Edit11, 2, 1);
        bg->addWidget(f.Caption(box, LabelMsg::DelayTime), 3, 0);
        bg->addWidget(f.Edit12, 3, 1);
        bg->addWidget(new QLabel(QStringLiteral("1/100 s"), box), 3, 2);
        g->addWidget(box, 0, 3, 5, 1);
        f.SizeLabels(page, g, 3);

        const auto change = [this, &f] { f.Guarded([this, &f] { this->change(f); }); };
        QObject::connect(f.ComboBox5, &QComboBox::currentIndexChanged, &f, change);
        QObject::connect(f.Edit9, &QSpinBox::valueChanged, &f, change);
        for (QCheckBox* c : {f.CheckBox4, f.CheckBox5})
            QObject::connect(c, &QCheckBox::toggled, &f, change);
        for (QLineEdit* e : {f.Edit10, f.Edit11, f.Edit12})
            QObject::connect(e, &QLineEdit::textChanged, &f, change);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        const TIOWorkingCopy& w = f.WorkingCopy();
        f.ComboBox5->setCurrentIndex(w.GifBits - 1);
        f.Edit9->setValue(w.GifImageIndex);
        f.CheckBox4->setChecked(w.GifTransparent);
        f.CheckBox5->setChecked(w.GifInterlaced);
        f.Edit10->setText(QString::number(w.GifXPos));
        f.Edit11->setText(QString::number(w.GifYPos));
        f.Edit12->setText(QString::number(w.GifDelayTime));
        f.TransparentColorLabel->setEnabled(w.GifTransparent);
        f.Panel3->setEnabled(w.GifTransparent);
        f.PaintPanel(f.Panel3, w.GifTransparentColor);
        f.PaintPanel(f.Panel4, w.GifBackground);
    }

    // GIF pixels need an LZW compressor: the record's own, or the program's.
    bool CoderPresent(const TIOParamsVals& params) const override
    {
        return params.GifLzwCompress || DefaultLzwHooks().GifCompress;
    }

protected:
    TDepth SavedDepth(const TIOWorkingCopy& work) const override { return {work.GifBits, 1}; }

private:
    void change(TfIOPreviews& f)
    {
        if (!f.Ready())
            return;
        TIOWorkingCopy& w = f.Work();
        const TIOWorkingCopy before = w;
        w.GifBits = std::max(0, f.ComboBox5->currentIndex()) + 1;
        w.GifInterlaced = f.CheckBox5->isChecked();
        w.GifImageIndex = f.Edit9->value();
        w.GifXPos = NumberOr(f.Edit10, 0);
        w.GifYPos = NumberOr(f.Edit11, 0);
        w.GifDelayTime = NumberOr(f.Edit12, 0);
        w.GifTransparent = f.CheckBox4->isChecked();
        f.TransparentColorLabel->setEnabled(w.GifTransparent);
        f.Panel3->setEnabled(w.GifTransparent);
        f.ShowNote(Bit());
        if (before != w)
            f.Changed();
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewGifPage() { return std::make_unique<TGifPage>(); }

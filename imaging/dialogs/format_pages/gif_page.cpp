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

constexpr TDepth kDepths[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};

// A GIF holds palette indices: any record depth shows as its bits per sample.
int shows(int bits, int) { return std::clamp(bits, 1, 8) - 1; }

class TGifPage : public TFormatPage {
public:
    TGifPage() : TFormatPage(iopgGIF, "GIF", {kDepths, shows}) {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.ComboBox5 = NewList(page, "ComboBox5", {"B/W", "4", "8", "16", "32", "64", "128", "256"});
        f.Edit9 = NewSpin(page, "Edit9", 1000);
        f.CheckBox4 = New<QCheckBox>(page, "CheckBox4");
        f.CaptionOf(f.CheckBox4, LabelMsg::Transparent);
        f.TransparentColorLabel = f.Caption(page, LabelMsg::TransparentColor);
        f.Panel3 = f.ColorPanel(page, "Panel3");
        Row(f, g, 0, LabelMsg::Colors, f.ComboBox5);
        Row(f, g, 1, LabelMsg::ImageIndex, f.Edit9);
        g->addWidget(f.CheckBox4, 2, 0);
        g->addWidget(f.TransparentColorLabel, 2, 1);
        g->addWidget(f.Panel3, 2, 2);
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::Advanced);
        auto* bg = new QGridLayout(box);
        f.CheckBox5 = New<QCheckBox>(box, "CheckBox5");
        f.CaptionOf(f.CheckBox5, LabelMsg::Interlaced);
        f.Panel4 = f.ColorPanel(box, "Panel4");
        f.Edit10 = New<QLineEdit>(box, "Edit10");
        f.Edit11 = New<QLineEdit>(box, "Edit11");
        f.Edit12 = New<QLineEdit>(box, "Edit12");
        bg->addWidget(f.CheckBox5, 0, 0);
        Row(f, bg, 0, LabelMsg::Background, f.Panel4, 1);
        Row(f, bg, 1, LabelMsg::HorizPosition, f.Edit10);
        Row(f, bg, 2, LabelMsg::VertPosition, f.Edit11);
        Row(f, bg, 3, LabelMsg::DelayTime, f.Edit12);
        bg->addWidget(new QLabel(QStringLiteral("1/100 s"), box), 3, 2);
        g->addWidget(box, 0, 3, 5, 1);
        f.SizeLabels(page, g, 3);

        Bind(f, f.ComboBox5, {});
        // A stored index beyond the box stays until it is edited.
        Bind(f, f.Edit9, &TIOParamsVals::GifImageIndex, false);
        Bind(f, f.CheckBox4, &TIOParamsVals::GifTransparent);
        Bind(f, f.Panel3, &TIOParamsVals::GifTransparentColor);
        Bind(f, f.CheckBox5, &TIOParamsVals::GifInterlaced);
        Bind(f, f.Panel4, &TIOParamsVals::GifBackground);
        Bind(f, f.Edit10, &TIOParamsVals::GifXPos);
        Bind(f, f.Edit11, &TIOParamsVals::GifYPos);
        Bind(f, f.Edit12, &TIOParamsVals::GifDelayTime);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        TFormatPage::Show(f);
        Followed(f, nullptr);
    }

    // GIF pixels need an LZW compressor: the record's own, or the program's.
    bool CoderPresent(const TIOParamsVals& params) const override
    {
        return params.GifLzwCompress || DefaultLzwHooks().GifCompress;
    }

protected:
    // The transparent colour is chosen only for a transparent GIF.
    void Followed(TfIOPreviews& f, QObject*) override
    {
        const bool transparent = f.WorkingCopy().GifTransparent != 0;
        f.TransparentColorLabel->setEnabled(transparent);
        f.Panel3->setEnabled(transparent);
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewGifPage() { return std::make_unique<TGifPage>(); }

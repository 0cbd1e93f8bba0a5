// The PNG page: colours, background, filter, interlacing and compression level.
#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>

namespace {

constexpr TDepth kDepths[] = {{1, 1}, {8, 1}, {8, 3}};

// Any one-sample depth deeper than one bit is 256 colours, any other is true colour.
int shows(int bits, int samples)
{
    if (samples == 1)
        return bits == 1 ? 0 : 1;
    return 2;
}

class TPngPage : public TFormatPage {
public:
    TPngPage() : TFormatPage(iopgPNG, "PNG", {kDepths, shows}) {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.ComboBox10 = NewList(page, "ComboBox10", {"B/W", "256", "16M"});
        f.Panel1 = f.ColorPanel(page, "Panel1");
        Row(f, g, 0, LabelMsg::Colors, f.ComboBox10);
        Row(f, g, 1, LabelMsg::Background, f.Panel1);
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::Advanced);
        auto* bg = new QGridLayout(box);
        f.ComboBox11 = NewList(box, "ComboBox11", {"NONE", "SUB", "PAETH"});
        f.CheckBox6 = New<QCheckBox>(box, "CheckBox6");
        f.CaptionOf(f.CheckBox6, LabelMsg::Interlaced, false);
        f.ComboBox12 = NewList(box, "ComboBox12", {"NONE", "1", "2", "3", "4", "5", "6", "7", "8", "MAX"});
        Row(f, bg, 0, LabelMsg::Filter, f.ComboBox11);
        bg->addWidget(f.CheckBox6, 1, 0, 1, 2);
        Row(f, bg, 2, LabelMsg::Compression, f.ComboBox12);
        g->addWidget(box, 0, 2, 4, 1);
        f.SizeLabels(page, g, 2);

        Bind(f, f.ComboBox10, {});
        Bind(f, f.Panel1, &TIOParamsVals::PngBackground);
        Bind(f, f.ComboBox11, &TIOParamsVals::PngFilter);
        Bind(f, f.CheckBox6, &TIOParamsVals::PngInterlaced);
        Bind(f, f.ComboBox12, &TIOParamsVals::PngCompression);
        return page;
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewPngPage() { return std::make_unique<TPngPage>(); }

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

// A colour of the PNG's palette: 2^(bits × samples) entries.
int paletteBits(const TIOWorkingCopy& work)
{
    const TDepth d = DepthOfChoice(iopgPNG, work.PngChoice);
    return d.bits * d.samples;
}

class TPngPage : public TFormatPage {
public:
    TPngPage() : TFormatPage(iopgPNG, "PNG") {}

    QWidget* Build(TfIOPreviews& f) override
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        f.ComboBox10 = NewList(page, "ComboBox10", {"B/W", "256", "16M"});
        f.Panel1 = f.ColorPanel(page, "Panel1", &TIOWorkingCopy::PngBackground, paletteBits);
        g->addWidget(f.Caption(page, LabelMsg::Colors), 0, 0);
        g->addWidget(f.ComboBox10, 0, 1);
        g->addWidget(f.Caption(page, LabelMsg::Background), 1, 0);
        g->addWidget(f.Panel1, 1, 1);
        auto* box = new QGroupBox(page);
        f.BoxCaption(box, LabelMsg::Advanced);
        auto* bg = new QGridLayout(box);
        f.ComboBox11 = NewList(box, "ComboBox11", {"NONE", "SUB", "PAETH"});
        f.CheckBox6 = NewCheck(box, "CheckBox6");
        f.CaptionOf(f.CheckBox6, LabelMsg::Interlaced, false);
        f.ComboBox12 = NewList(box, "ComboBox12", {"NONE", "1", "2", "3", "4", "5", "6", "7", "8", "MAX"});
        bg->addWidget(f.Caption(box, LabelMsg::Filter), 0, 0);
        bg->addWidget(f.ComboBox11, 0, 1);
        bg->addWidget(f.CheckBox6, 1, 0, 1, 2);
        bg->addWidget(f.Caption(box, LabelMsg::Compression), 2, 0);
        bg->addWidget(f.ComboBox12, 2, 1);
        g->addWidget(box, 0, 2, 4, 1);
        f.SizeLabels(page, g, 2);

        const auto change = [this, &f] { f.Guarded([this, &f] { this->change(f); }); };
        for (QComboBox* c : {f.ComboBox10, f.ComboBox11, f.ComboBox12})
            QObject::connect(c, &QComboBox::currentIndexChanged, &f, change);
        QObject::connect(f.CheckBox6, &QCheckBox::toggled, &f, change);
        return page;
    }

    void Show(TfIOPreviews& f) override
    {
        const TIOWorkingCopy& w = f.WorkingCopy();
        f.ComboBox10->setCurrentIndex(w.PngChoice);
        f.PaintPanel(f.Panel1, w.PngBackground);
        f.ComboBox11->setCurrentIndex(w.PngFilter);
        f.CheckBox6->setChecked(w.PngInterlaced);
        f.ComboBox12->setCurrentIndex(w.PngCompression);
    }

protected:
    TDepth SavedDepth(const TIOWorkingCopy& work) const override { return DepthOfChoice(Bit(), work.PngChoice); }

private:
    void change(TfIOPreviews& f)
    {
        if (!f.Ready())
            return;
        TIOWorkingCopy& w = f.Work();
        const int choice = std::max(0, f.ComboBox10->currentIndex());
        const int filter = std::max(0, f.ComboBox11->currentIndex());
        const int level = std::max(0, f.ComboBox12->currentIndex());
        const bool interlaced = f.CheckBox6->isChecked();
        if (choice == w.PngChoice && filter == w.PngFilter && level == w.PngCompression &&
            interlaced == w.PngInterlaced)
            return;
        w.PngChoice = choice;
        w.PngFilter = filter;
        w.PngCompression = level;
        w.PngInterlaced = interlaced;
        f.ShowNote(Bit());
        f.Changed();
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewPngPage() { return std::make_unique<TPngPage>(); }

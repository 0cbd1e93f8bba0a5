// The PCX page: run-length coding and colours.
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"

#include <QComboBox>

namespace {

class TPcxPage : public TFormatPage {
public:
    TPcxPage() : TFormatPage(iopgPCX, "PCX") {}

    QWidget* Build(TfIOPreviews& f) override
    {
        return BuildCompressionAndColours(f, "ComboBox8", "ComboBox9", {"B/W", "16", "256", "16M"}, f.ComboBox8,
                                          f.ComboBox9, [this, &f] { change(f); });
    }

    void Show(TfIOPreviews& f) override
    {
        f.ComboBox8->setCurrentIndex(f.WorkingCopy().PcxCompression ? 1 : 0);
        f.ComboBox9->setCurrentIndex(f.WorkingCopy().PcxChoice);
    }

protected:
    TDepth SavedDepth(const TIOWorkingCopy& work) const override { return DepthOfChoice(Bit(), work.PcxChoice); }

private:
    void change(TfIOPreviews& f)
    {
        if (!f.Ready())
            return;
        TIOWorkingCopy& w = f.Work();
        const int choice = std::max(0, f.ComboBox9->currentIndex());
        const bool compressed = f.ComboBox8->currentIndex() > 0;
        if (choice == w.PcxChoice && compressed == w.PcxCompression)
            return;
        w.PcxChoice = choice;
        w.PcxCompression = compressed;
        f.ShowNote(Bit());
        f.Changed();
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewPcxPage() { return std::make_unique<TPcxPage>(); }

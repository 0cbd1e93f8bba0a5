// The BMP page: run-length coding and colours.
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/bmp/bmp.h"

#include <QComboBox>

namespace {

class TBmpPage : public TFormatPage {
public:
    TBmpPage() : TFormatPage(iopgBMP, "BMP") {}

    QWidget* Build(TfIOPreviews& f) override
    {
        return BuildCompressionAndColours(f, "ComboBox6", "ComboBox7",
                                          {"B/W", "16", "256", "65536", "16M", "16M (32bit)"}, f.ComboBox6, f.ComboBox7,
                                          [this, &f] { change(f); });
    }

    void Show(TfIOPreviews& f) override
    {
        f.ComboBox6->setCurrentIndex(f.WorkingCopy().BmpCompression ? 1 : 0);
        f.ComboBox7->setCurrentIndex(f.WorkingCopy().BmpChoice);
    }

    QString WriterNote(const TIOWorkingCopy&, const TIOParamsVals& written, bool german) const override
    {
        if (written.BmpCompression != 1 || BmpWritesRle(written))
            return {};
        return german ? QStringLiteral("RLE nur für 16 oder 256 Farben") : QStringLiteral("RLE needs 16 or 256 colors");
    }

protected:
    TDepth SavedDepth(const TIOWorkingCopy& work) const override { return DepthOfChoice(Bit(), work.BmpChoice); }

private:
    void change(TfIOPreviews& f)
    {
        if (!f.Ready())
            return;
        TIOWorkingCopy& w = f.Work();
        const int choice = std::max(0, f.ComboBox7->currentIndex());
        const bool compressed = f.ComboBox6->currentIndex() > 0;
        if (choice == w.BmpChoice && compressed == w.BmpCompression)
            return;
        w.BmpChoice = choice;
        w.BmpCompression = compressed;
        f.ShowNote(Bit());
        f.Changed();
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewBmpPage() { return std::make_unique<TBmpPage>(); }

// The BMP page: run-length coding and colours.
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/bmp/bmp.h"

namespace {

constexpr TDepth kDepths[] = {{1, 1}, {4, 1}, {8, 1}, {5, 3}, {8, 3}, {8, 3}};

class TBmpPage : public TCompressionColoursPage {
public:
    TBmpPage()
        : TCompressionColoursPage(iopgBMP, "BMP", {kDepths},
                                  {"ComboBox6",
                                   "ComboBox7",
                                   {"B/W", "16", "256", "65536", "16M", "16M (32bit)"},
                                   &TfIOPreviews::ComboBox6,
                                   &TfIOPreviews::ComboBox7,
                                   &TIOParamsVals::BmpCompression})
    {}

    QString WriterNote(const TIOParamsVals& written, bool german) const override
    {
        if (written.BmpCompression != 1 || BmpWritesRle(written))
            return {};
        return german ? QStringLiteral("RLE nur für 16 oder 256 Farben") : QStringLiteral("RLE needs 16 or 256 colors");
    }
};

}  // namespace

std::unique_ptr<TFormatPage> NewBmpPage() { return std::make_unique<TBmpPage>(); }

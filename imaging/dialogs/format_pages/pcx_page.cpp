// The PCX page: run-length coding and colours.
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"

namespace {

constexpr TDepth kDepths[] = {{1, 1}, {4, 1}, {8, 1}, {8, 3}};

// Any three samples are true colour.
int shows(int, int samples) { return samples == 3 ? 3 : -1; }

}  // namespace

std::unique_ptr<TFormatPage> NewPcxPage()
{
    return std::make_unique<TCompressionColoursPage>(iopgPCX, "PCX", TColourChoices{kDepths, shows},
                                                     TCompressionColoursPage::TFields{"ComboBox8",
                                                                                      "ComboBox9",
                                                                                      {"B/W", "16", "256", "16M"},
                                                                                      &TfIOPreviews::ComboBox8,
                                                                                      &TfIOPreviews::ComboBox9,
                                                                                      &TIOParamsVals::PcxCompression});
}

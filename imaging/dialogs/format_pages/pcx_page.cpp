// The PCX page: run-length coding and colours.
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"

std::unique_ptr<TFormatPage> NewPcxPage()
{
    return std::make_unique<TCompressionColoursPage>(iopgPCX, "PCX",
                                                     TCompressionColoursPage::TFields{"ComboBox8",
                                                                                      "ComboBox9",
                                                                                      {"B/W", "16", "256", "16M"},
                                                                                      &TfIOPreviews::ComboBox8,
                                                                                      &TfIOPreviews::ComboBox9,
                                                                                      &TIOWorkingCopy::PcxCompression,
                                                                                      &TIOWorkingCopy::PcxChoice});
}

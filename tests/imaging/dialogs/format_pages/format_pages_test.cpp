// The format parameter dialog's pages come from their list: one per format with save
// parameters, in the tab order and with the names the dialog has always had.
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/codec_table.h"

#include <gtest/gtest.h>

#include <QTabWidget>

TEST(FormatPages, OnePagePerFormatWithParametersInTabOrder)
{
    const struct {
        int bit;
        const char* tab;
    } expected[] = {{iopgJPEG, "JPEG"}, {iopgTIFF, "TIFF"}, {iopgGIF, "GIF"},
                    {iopgBMP, "BMP"},   {iopgPCX, "PCX"},   {iopgPNG, "PNG"}};
    const auto pages = NewFormatPages();
    ASSERT_EQ(pages.size(), std::size(expected));
    TfIOPreviews form;
    ASSERT_EQ(form.PageControl1->count(), int(std::size(expected)));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(expected[i].tab);
        EXPECT_EQ(pages[i]->Bit(), expected[i].bit);
        EXPECT_EQ(pages[i]->Tab(), QLatin1String(expected[i].tab));
        EXPECT_EQ(form.PageControl1->tabText(int(i)), QLatin1String(expected[i].tab));
        EXPECT_EQ(form.PageControl1->widget(int(i))->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
        // The page edits the parameters of exactly one format, whose entry names it.
        const TIOFileType type = FileTypeOfPage(pages[i]->Bit());
        ASSERT_NE(type, ioUnknown);
        EXPECT_EQ(CodecOf(type).ParamPage, pages[i]->Bit());
    }
    // Bits of no page are dropped from a page set.
    EXPECT_TRUE(form.SetPages(iopgPNG | 0x100 | 0x4000));
    EXPECT_EQ(form.Pages(), iopgPNG);
    EXPECT_EQ(form.OriginalSizes.size(), pages.size());
    EXPECT_EQ(form.Notes.size(), pages.size());
    // Every entry that names a page has it.
    for (int type = ioTIFF; const TCodec* codec = CodecForType(type); ++type) {
        if (codec->ParamPage == 0)
            continue;
        const bool listed =
            std::ranges::any_of(pages, [codec](const auto& page) { return page->Bit() == codec->ParamPage; });
        EXPECT_TRUE(listed) << codec->Name;
    }
}

// The list of the format parameter dialog's pages.
#include "imaging/dialogs/format_pages/format_page.h"

std::unique_ptr<TFormatPage> NewJpegPage();
std::unique_ptr<TFormatPage> NewTiffPage();
std::unique_ptr<TFormatPage> NewGifPage();
std::unique_ptr<TFormatPage> NewBmpPage();
std::unique_ptr<TFormatPage> NewPcxPage();
std::unique_ptr<TFormatPage> NewPngPage();

std::vector<std::unique_ptr<TFormatPage>> NewFormatPages()
{
    std::vector<std::unique_ptr<TFormatPage>> pages;
    for (auto make : {NewJpegPage, NewTiffPage, NewGifPage, NewBmpPage, NewPcxPage, NewPngPage})
        pages.push_back(make());
    return pages;
}

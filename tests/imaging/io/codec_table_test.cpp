// What the codec table tells the save dialog and the format parameter dialog.
#include "imaging/dialogs/io_previews_settings.h"
#include "imaging/io/codec_table.h"

#include <QSet>
#include <gtest/gtest.h>

// A name's extension picks the format's parameter page and its place in the save
// dialog's list; formats the dialog does not offer, and names that only look like one,
// get none.
TEST(CodecTable, SaveDialogFormatsByExtension)
{
    const struct {
        const char* name;
        int page;
        int filterIndex;
    } cases[] = {{"a.jpg", iopgJPEG, 1}, {"B.JPEG", iopgJPEG, 1}, {"c.bmp", iopgBMP, 2},      {"d.pcx", iopgPCX, 3},
                 {"e.tif", iopgTIFF, 4}, {"f.Tiff", iopgTIFF, 4}, {"/x.y/g.png", iopgPNG, 5}, {"h.gif", 0, 0},
                 {"i.ico", 0, 0},        {"jpg", 0, 0},           {"k.jpg.txt", 0, 0},        {"", 0, 0}};
    for (const auto& c : cases) {
        const TCodec* codec = SaveDialogCodecForFileName(QString::fromLatin1(c.name));
        EXPECT_EQ(codec ? codec->ParamPage : 0, c.page) << c.name;
        EXPECT_EQ(codec ? codec->SaveFilterIndex : 0, c.filterIndex) << c.name;
    }
}

// Each parameter page writes one file type and each such type has its page; the other
// bits and types have none.
TEST(CodecTable, ParameterPagesAndFileTypesMatch)
{
    const struct {
        int page;
        TIOFileType type;
    } pairs[] = {{iopgJPEG, ioJPEG}, {iopgTIFF, ioTIFF}, {iopgGIF, ioGIF},
                 {iopgBMP, ioBMP},   {iopgPCX, ioPCX},   {iopgPNG, ioPNG}};
    for (const auto& p : pairs) {
        EXPECT_EQ(PageOfFileType(p.type), p.page) << p.type;
        EXPECT_EQ(FileTypeOfPage(p.page), p.type) << p.page;
    }
    for (const int type : {int(ioUnknown), int(ioICO), int(ioWMF), 99})
        EXPECT_EQ(PageOfFileType(type), 0) << type;
    for (const int page : {0, int(iopgAll), int(iopgFileType), iopgJPEG | iopgPNG})
        EXPECT_EQ(FileTypeOfPage(page), ioUnknown) << page;
}

// Every list of formats is built from the entries; each comes out as the program has
// always shown and stored it.
TEST(CodecTable, ListsOfFormatsBuiltFromTheEntries)
{
    EXPECT_EQ(SaveFilterFormats(), QStringLiteral("Jpeg (JPG)|*.jpg;*.jpeg|Windows Bitmap (BMP)|*.bmp|PaintBrush (PCX)|"
                                                  "*.pcx|TIFF Bitmap (TIF)|*.tif|PNG (PNG)|*.png|"));
    EXPECT_EQ(KitSaveFilter(), QStringLiteral("JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap "
                                              "(TIF)|*.tif|PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|"
                                              "*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp"));
    // The batch's and the slide show's lists of files to add follow the type flags.
    EXPECT_EQ(TypeSetFilter(),
              QStringLiteral("Jpeg (JPG)|*.jpg;*.jpeg|Windows Bitmap (BMP)|*.bmp|PaintBrush (PCX)|*.pcx|CompuServe "
                             "Bitmap (GIF)|*.gif|Tiff Bitmap (TIFF)|*.tif|Windows Metafile (WMF)|*.wmf|Windows "
                             "E-Metailfe (EMF)|*.emf|Microsoft Icon (ICO)|*.ico|Microsoft Cursor (CUR)|*.cur|PNG "
                             "(PNG)|*.png|All (JPG;BMP;PCX;GIF;TIF;ICO;CUR;PNG)|*.jpg;*.jpeg;*.bmp;*.pcx;*.gif;*.tif;"
                             "*.wmf;*.emf;*.ico;*.cur;*.png"));
    // The batch block stores the box's index; the index picks extension and page.
    EXPECT_EQ(BatchFormatCaptions(), (QStringList{"JPG ", "BMP", "PCX", "TIFF", "PNG"}));
    const struct {
        int index;
        const char* ext;
        int page;
    } batch[] = {{0, ".jpg", iopgJPEG}, {1, ".bmp", iopgBMP},  {2, ".pcx", iopgPCX},  {3, ".tiff", iopgTIFF},
                 {4, ".png", iopgPNG},  {5, ".jpg", iopgJPEG}, {-1, ".jpg", iopgJPEG}};
    for (const auto& b : batch) {
        EXPECT_STREQ(BatchFormatCodec(b.index).BatchExtension, b.ext) << b.index;
        EXPECT_EQ(BatchFormatCodec(b.index).ParamPage, b.page) << b.index;
    }
    // "Save as" checks the ending for the first four formats' filters only.
    for (int index = -1; index <= 8; ++index)
        EXPECT_EQ(SaveFilterTakesAnyEnding(index), index > 4) << index;
}

// The batch's and the slide show's stored type sets, and the desktop's MIME types, by
// extension; names that only look like one get none.
TEST(CodecTable, TypeFlagsAndMimeTypesByExtension)
{
    const struct {
        const char* name;
        int flag;
        const char* mime;
    } cases[] = {{"a.jpg", 0, "image/jpeg"},
                 {"a.JPEG", 0, "image/jpeg"},
                 {"a.bmp", 1, "image/bmp"},
                 {"a.pcx", 2, "image/vnd.zbrush.pcx"},
                 {"a.gif", 3, ""},
                 {"a.tif", 4, "image/tiff"},
                 {"/d.x/a.TIFF", 4, "image/tiff"},
                 {"a.wmf", 5, "image/wmf"},
                 {"a.emf", 6, "image/emf"},
                 {"a.ico", 7, "image/vnd.microsoft.icon"},
                 {"a.cur", 8, "image/x-win-bitmap"},
                 {"a.png", 9, "image/png"},
                 {"a.pca", -1, ""},
                 {"/d/.png", 9, "image/png"},
                 {"d.jpg/a", -1, ""},
                 {"jpg", -1, ""},
                 {"", -1, ""}};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(TypeFlagOf(name), c.flag) << c.name;
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0 && !name.mid(dot).contains(u'/')) {
            EXPECT_EQ(CodecMimeType(name.mid(dot)), QLatin1String(c.mime)) << c.name;
            EXPECT_EQ(CodecMimeType(name.mid(dot + 1)), QLatin1String(c.mime)) << c.name;
        }
    }
}

// Each entry's places are its own: no two entries share a place in a list or a flag.
TEST(CodecTable, NoTwoEntriesShareAPlace)
{
    QSet<int> filters, kitPlaces, flags;
    int entries = 0;
    for (int type = ioTIFF; const TCodec* codec = CodecForType(type); ++type, ++entries) {
        for (const char* ext : codec->Extensions) {
            if (ext) {
                EXPECT_EQ(CodecForExtension(QString::fromLatin1(ext)), codec) << ext;
            }
        }
        if (codec->SaveFilterIndex > 0) {
            EXPECT_FALSE(filters.contains(codec->SaveFilterIndex)) << codec->Name;
            filters.insert(codec->SaveFilterIndex);
            EXPECT_TRUE(codec->SaveFilter && codec->OwnWriter) << codec->Name;
        }
        if (codec->KitSavePlace > 0) {
            EXPECT_FALSE(kitPlaces.contains(codec->KitSavePlace)) << codec->Name;
            kitPlaces.insert(codec->KitSavePlace);
            EXPECT_NE(codec->ParamPage, 0) << codec->Name;
        }
        if (codec->TypeFlag >= 0) {
            EXPECT_FALSE(flags.contains(codec->TypeFlag)) << codec->Name;
            flags.insert(codec->TypeFlag);
        }
        EXPECT_EQ(codec->BatchExtension != nullptr, codec->BatchCaption != nullptr) << codec->Name;
    }
    EXPECT_EQ(entries, 10);
    EXPECT_EQ(flags.size(), 10);
}

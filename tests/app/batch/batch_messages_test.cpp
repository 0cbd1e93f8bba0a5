// What a batch tells of the files it skipped: each with its reason, in the user's language.
#include "app/batch/batch_runner.h"
#include "app/batch/batch_test_fixture.h"
#include "app/text/language.h"

namespace {

TEST_F(Batch, SkippedFilesAreListedWithTheirReasonsInTheUsersLanguage)
{
    const QString src = TempDir() + QStringLiteral("/batchskip%1").arg(serial_++);
    QDir().mkpath(src);
    writeImage(src + QStringLiteral("/gut.bmp"), RGB(1, 2, 3));
    closeAll();
    const QString tiff = src + QStringLiteral("/a002.tif");
    const QString jpeg = src + QStringLiteral("/kaputt.jpg");
    WriteFileSafely(tiff, UnsupportedLayoutTiff());
    WriteFileSafely(jpeg, "\xFF\xD8\xFF\xE0 no picture follows");
    for (const uint8_t language : {langGerman, langEnglish}) {
        SCOPED_TRACE(int(language));
        SetLanguage(language);
        form->options.verzdialog.source = 1;
        form->options.verzdialog.directory = src;
        form->options.verzdialog.subdirs = 0;
        form->options.verzdialog.types = {};
        form->options.verzdialog.types[0] = 1;  // JPEG
        form->options.verzdialog.types[1] = 1;  // BMP
        form->options.verzdialog.types[4] = 1;  // TIFF
        settings(1);                            // save and close: the good one goes again
        clickInModal("Button1");
        messages.clear();
        form->Batch().RunBatch(writeBatch(QStringLiteral("neg"), {cmdNegative}), TBatchRunner::bmFileList);
        ASSERT_EQ(form->Batch().Failures().size(), 2);
        QString list;
        for (const QString& m : messages)
            if (m.contains(tiff))
                list = m;
        ASSERT_FALSE(list.isEmpty());
        EXPECT_TRUE(list.contains(jpeg)) << list.toStdString();
        EXPECT_FALSE(list.contains(QStringLiteral(" : "))) << list.toStdString();
        if (language == langEnglish) {
            EXPECT_TRUE(list.contains(QStringLiteral("unrecognized TIFF"))) << list.toStdString();
            continue;
        }
        EXPECT_TRUE(list.contains(QStringLiteral("TIFF nicht erkannt"))) << list.toStdString();
        EXPECT_TRUE(list.contains(QStringLiteral("JPEG nicht erkannt"))) << list.toStdString();
        list.remove(tiff).remove(jpeg);
        for (const char* word :
             {"unrecognized", "not supported", "image", "file", "Premature", "marker", "skipped", "loaded"})
            EXPECT_FALSE(list.contains(QLatin1String(word), Qt::CaseInsensitive)) << word << list.toStdString();
    }
    SetLanguage(langGerman);
    EXPECT_TRUE(errors.empty());
}

}  // namespace

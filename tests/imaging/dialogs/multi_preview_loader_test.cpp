// The open dialog's preview of multi-page files: frames decoded on a worker and reduced
// to the box, for files whose few bytes claim huge pages.

#include "dialog_driver.h"
#include "imaging/dialogs/multi_preview_loader.h"
#include "imaging/io/io_params.h"

#include "common/heap_peak.h"

#include <gtest/gtest.h>

using namespace dlgtest;

// A page of 16 K × 16 K fax pixels arrives as a white thumbnail that fits the box, its
// record keeping the page's size; the pages behind it, which together claim more than
// the file's bytes allow, are not decoded. Nothing holds more than a file under 1 KiB
// may take.
TEST(MultiPreviewLoader, HugeFaxPagesArriveReducedWithinTheSmallFileBound)
{
    REQUIRE_HEAP_COUNT();
    const struct {
        const char* file;
        int fileFrames;
    } rows[] = {{"regress-g4-huge-pages-shared-strip.tif", 8}, {"regress-g4-huge-pages-own-strips.tif", 9}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        heaptest::THeapPeak heap;
        {
            std::vector<TMultiPreviewLoader::TFrame> frames;
            bool finished = false, ok = false;
            TMultiPreviewLoader loader;
            loader.OnFrame = [&](const TMultiPreviewLoader::TFrame& f) { frames.push_back(f); };
            loader.OnFinished = [&](bool done) {
                ok = done;
                finished = true;
            };
            loader.Start(SourcePath(QStringLiteral("fuzz/corpus/tiff/") + QLatin1String(r.file)), ioTIFF, 100, 80, 300);
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kWait));
            EXPECT_TRUE(ok);
            ASSERT_EQ(frames.size(), 1u);
            const TMultiPreviewLoader::TFrame& f = frames[0];
            EXPECT_EQ(f.Index, 0);
            EXPECT_EQ(f.FileFrames, r.fileFrames);
            EXPECT_EQ(f.Params->Width, 16384);
            EXPECT_EQ(f.Params->Height, 16384);
            ASSERT_EQ(f.Bitmap->Width(), 80);
            ASSERT_EQ(f.Bitmap->Height(), 80);
            for (int y = 0; y < 80; y += 13)
                for (int x = 0; x < 80; x += 7)
                    EXPECT_EQ(f.Bitmap->PixelColor(x, y), clWhite) << x << "," << y;
        }
        EXPECT_LE(heap.Peak(), heaptest::kSmallFileHeap);
    }
}

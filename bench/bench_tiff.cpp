// TIFF decoding and encoding beside libtiff in the same process (and Pillow for the RGB
// encodes, in one python process per round): an A4 page at 300 dpi (a CCITT chart
// scaled up) decoded from G4 and coded as G4, and a 4032 × 3024 photo-like RGB picture
// coded uncompressed and PackBits, and decoded from libtiff's files in every strip
// layout (1, 64 and 80 rows, one strip) and from those of ImageMagick, Pillow and ours.
// Both sides read the same file from the page cache into an image allocated the same
// way (TBitmap's allocation), in memory the process keeps from run to run, and write to
// a plain file without a sync. Ours and the reference in turn, best of kBestOf.
// "bench_tiff one ours|libtiff file.tif [times]" decodes one file, for a profiler.
#include "imaging/common/rgb_rows.h"
#include "imaging/io/io_params.h"
#include "imaging/io/tiff/tiff.h"
#include "platform/core/parallel_for.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

#include "bench_common.h"
#include "bench_image.h"

#include <tiffio.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4032, kHeight = 3024;  // a 12 MP camera frame

// The A4 page: the chart scaled by nearest neighbour to 2480 × 3508 (1 = white).
TBitmap a4Page()
{
    TBitmap page(2480, 3508, pf1bit);
    QImage chart;
    QProcess p;
    p.start(QStringLiteral("jbgtopbm"), {QStringLiteral("/usr/share/jbigkit-testdata/ccitt1.jbg")});
    p.waitForFinished(-1);
    if (!chart.loadFromData(p.readAllStandardOutput(), "PBM")) {
        std::fprintf(stderr, "jbgtopbm or the CCITT charts are missing; using a generated page\n");
        chart = QImage(1728, 2376, QImage::Format_Mono);
        chart.fill(1);
        std::mt19937 rng(1);
        for (int i = 0; i < 4000; ++i) {
            const int x = int(rng() % 1700), y = int(rng() % 2370), w = int(rng() % 30), h = int(rng() % 6);
            for (int yy = y; yy < y + h; ++yy)
                for (int xx = x; xx < x + w; ++xx)
                    chart.setPixel(xx, yy, 0);
        }
    }
    chart = chart.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 3508; ++y) {
        const int sy = y * chart.height() / 3508;
        uint8_t* d = page.ScanLine(y);
        std::memset(d, 0, size_t(page.BytesPerLine()));
        for (int x = 0; x < 2480; ++x) {
            const int sx = x * chart.width() / 2480;
            if (chart.pixelIndex(sx, sy))
                d[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    return page;
}

// The page's rows inverted for libtiff: our rows hold white as 1, white-is-zero wants 0.
std::vector<uint8_t> whiteIsZeroRows(const TBitmap& page)
{
    const size_t bytes = size_t((page.Width() + 7) / 8);
    std::vector<uint8_t> rows(bytes * size_t(page.Height()));
    for (int y = 0; y < page.Height(); ++y) {
        const uint8_t* s = page.ScanLine(y);
        for (size_t i = 0; i < bytes; ++i)
            rows[size_t(y) * bytes + i] = uint8_t(~s[i]);
    }
    return rows;
}

void libtiffWriteG4(const TBitmap& page, const std::vector<uint8_t>& rows, const char* path)
{
    TIFF* t = TIFFOpen(path, "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(page.Width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(page.Height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(page.Height()));
    const size_t bytes = size_t((page.Width() + 7) / 8);
    for (int y = 0; y < page.Height(); ++y)
        TIFFWriteScanline(t, const_cast<uint8_t*>(rows.data()) + size_t(y) * bytes, uint32_t(y), 0);
    TIFFClose(t);
}

// libtiff's plain decode into a new image allocated as ours is: each strip read by
// TIFFReadEncodedStrip straight into its rows when they are laid out alike (every RGB
// file here), else row by row (the 1-bit page, whose bitmap rows are padded).
bool libtiffDecode(const char* path, QImage::Format format, QImage* result = nullptr)
{
    TIFF* t = TIFFOpen(path, "r");
    if (!t)
        return false;
    uint32_t w = 0, h = 0, rowsPerStrip = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::min(rowsPerStrip, h);
    QImage image = TBitmap::AllocateImage(int(w), int(h), format);
    bool ok = !image.isNull();
    if (ok && image.bytesPerLine() == TIFFScanlineSize(t)) {
        const uint32_t strips = TIFFNumberOfStrips(t);
        for (uint32_t s = 0; ok && s < strips; ++s) {
            const uint32_t row = s * rowsPerStrip, rows = std::min(rowsPerStrip, h - row);
            ok = TIFFReadEncodedStrip(t, s, image.scanLine(int(row)), tmsize_t(rows) * image.bytesPerLine()) >= 0;
        }
    } else {
        for (uint32_t y = 0; ok && y < h; ++y)
            ok = TIFFReadScanline(t, image.scanLine(int(y)), y, 0) >= 0;
    }
    TIFFClose(t);
    if (result)
        *result = image;
    return ok;
}

// Where an uncompressed file's pixels lie when its strips follow each other; -1 else.
int64_t contiguousPixelsAt(const char* path, int64_t bytes)
{
    TIFF* t = TIFFOpen(path, "r");
    if (!t)
        return -1;
    const uint32_t strips = TIFFNumberOfStrips(t);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    int64_t at = -1;
    if (TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets) && TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts)) {
        int64_t total = 0;
        bool together = true;
        for (uint32_t s = 0; s < strips; ++s) {
            together = together && int64_t(offsets[s]) == int64_t(offsets[0]) + total;
            total += int64_t(counts[s]);
        }
        if (together && total == bytes)
            at = int64_t(offsets[0]);
    }
    TIFFClose(t);
    return at;
}

// The limit of an uncompressed decode: one read of the pixels into a fresh bitmap from
// the same allocator, then red and blue exchanged in place.
bool readAndSwap(const char* path, int64_t at)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return false;
    QImage image = TBitmap::AllocateImage(kWidth, kHeight, QImage::Format_BGR888);
    const int64_t bytes = int64_t(kWidth) * 3 * kHeight;
    bool ok = !image.isNull() && image.bytesPerLine() == kWidth * 3 &&
              ::pread(fd, image.bits(), size_t(bytes), at) == bytes;
    ::close(fd);
    for (int y = 0; ok && y < kHeight; ++y)
        SwapRedBlue(image.scanLine(y), image.scanLine(y), kWidth);
    return ok;
}

// rgb holds the picture's rows in red-green-blue order, as libtiff takes them; strips of
// rowsPerStrip rows, libtiff's default (8 KB a strip: one row here) for 0.
bool libtiffWriteRgb(const std::vector<uint8_t>& rgb, const char* path, uint16_t compression, uint32_t rowsPerStrip = 0)
{
    TIFF* t = TIFFOpen(path, "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : TIFFDefaultStripSize(t, 0));
    bool ok = true;
    for (uint32_t y = 0; ok && y < uint32_t(kHeight); ++y)
        ok = TIFFWriteScanline(t, const_cast<uint8_t*>(rgb.data()) + size_t(y) * kWidth * 3, y, 0) >= 0;
    TIFFClose(t);
    return ok;
}

bool oursDecode(const QString& path, TBitmap* result = nullptr)
{
    TFileStream fs(path, fmOpenRead);
    TBitmap bmp;
    TIOParamsVals params;
    TProgressRec progress;
    ReadTIFFStream(fs, bmp, params, progress);
    if (result)
        *result = bmp;
    return bmp.Width() > 0;
}

// Whether our decode of an RGB file gives libtiff's pixels, red and blue exchanged.
bool sameAsLibtiff(const QByteArray& path)
{
    TBitmap ours;
    QImage ref;
    if (!oursDecode(QString::fromLocal8Bit(path), &ours) ||
        !libtiffDecode(path.constData(), QImage::Format_BGR888, &ref) || ours.Width() != ref.width() ||
        ours.Height() != ref.height())
        return false;
    std::vector<uint8_t> row(size_t(3 * ref.width()));
    for (int y = 0; y < ref.height(); ++y) {
        SwapRedBlue(ref.constScanLine(y), row.data(), ref.width());
        if (std::memcmp(ours.ScanLine(y), row.data(), row.size()) != 0)
            return false;
    }
    return true;
}

// compression as the parameters name it: 0 none, 4 G4, 8 PackBits.
bool oursEncode(TBitmap& bmp, const QString& path, int compression)
{
    TFileStream fs(path, fmCreate);
    TIOParamsVals params;
    if (compression == 4) {
        params.BitsPerSample = 1;
        params.SamplesPerPixel = 1;
    }
    params.TiffCompression = uint8_t(compression);
    TProgressRec progress;
    WriteTIFFStream(fs, false, bmp, progress, params);
    return true;
}

// The rows a strip of the file holds (-1 when libtiff cannot open it) and its coding.
struct Layout {
    int64_t rowsPerStrip = -1;
    uint16_t compression = 0;
};

Layout layoutOf(const char* path)
{
    Layout l;
    // As stored: without libtiff cutting a large uncompressed strip into pieces of rows.
    TIFF* t = TIFFOpen(path, "rc");
    if (!t)
        return l;
    uint32_t h = 0, rows = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rows);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &l.compression);
    l.rowsPerStrip = std::min(rows, h);
    TIFFClose(t);
    return l;
}

// "1-row strips", "80-row strips", "one strip".
std::string stripsText(int64_t rows)
{
    if (rows < 0)
        return "(unreadable)";
    if (rows >= kHeight)
        return "one strip";
    return std::to_string(rows) + "-row strips";
}

// The same picture written by Pillow in one python process, uncompressed and PackBits.
const char* kPilWrite = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.save(sys.argv[2], "TIFF")
im.save(sys.argv[3], "TIFF", compression="packbits")
)PY";

// Decodes of a file by ours or libtiff for a profiler or callgrind: "one ours file.tif
// [times]" or "one libtiff file.tif [times]" on the command line. Prints the shortest
// decode in wall-clock and in the thread's processor time (which a loaded machine's
// waits leave out).
int decodeOnly(const char* who, const char* path, int times)
{
    const bool ours = std::strcmp(who, "ours") == 0;
    double wall = 1e30, cpu = 1e30;
    for (int i = 0; i < times; ++i) {
        timespec c0, c1;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        QElapsedTimer t;
        t.start();
        if (!(ours ? oursDecode(QString::fromLocal8Bit(path)) : libtiffDecode(path, QImage::Format_BGR888)))
            return 1;
        wall = std::min(wall, t.nsecsElapsed() / 1e6);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        cpu = std::min(cpu, (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6);
    }
    std::printf("%s %s: best of %d %.2f ms, processor %.2f ms\n", who, path, times, wall, cpu);
    return 0;
}

const char* kPil = R"PY(
import json, sys, time
from PIL import Image
im = Image.open(sys.argv[1]); im.load()
def once(f):
    t0 = time.perf_counter(); f(); return (time.perf_counter() - t0) * 1000
print(json.dumps({
    "PIL_encode_none": once(lambda: im.save(sys.argv[2], "TIFF")),
    "PIL_encode_packbits": once(lambda: im.save(sys.argv[2], "TIFF", compression="packbits")),
}))
)PY";

// Both sides in turn, best of each kept under "<key>_ours" and "<key>_ref".
void compare(const std::string& key, const std::function<bool()>& ours, const std::function<bool()>& ref)
{
    const auto [a, b] = BestAlternating(ours, ref);
    KeepBest(key + "_ours", a);
    KeepBest(key + "_ref", b);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The references decode and encode on one thread; so does ours.
    TScopedParallelThreads oneThread(1);
    // A 36 MB bitmap taken fresh from the system for every run costs both sides the
    // zeroing of every page (half of each run, more where large pages are not to be had)
    // and hides what the decoders do; freed memory is kept and used again instead.
    KeepFreedMemory();
    TIFFSetWarningHandler(nullptr);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "one") == 0)
        return decodeOnly(argv[2], argv[3], argc == 5 ? std::max(1, std::atoi(argv[4])) : 1);
    QTemporaryDir dir;
    const auto path = [&](const std::string& name) { return dir.filePath(QString::fromStdString(name)).toLocal8Bit(); };
    const auto file = [](const QByteArray& b) { return QString::fromLocal8Bit(b); };
    const QByteArray g4 = path("page_g4.tif"), g4ours = path("page_g4_ours.tif"), g4ref = path("page_g4_ref.tif");
    const QByteArray ppm = path("rgb.ppm"), rgbPack = path("rgb_packbits.tif");
    const QByteArray outOurs = path("out_ours.tif"), outRef = path("out_ref.tif"), outPil = path("out_pil.tif");

    TBitmap page = a4Page();
    const std::vector<uint8_t> pageRows = whiteIsZeroRows(page);
    libtiffWriteG4(page, pageRows, g4.constData());
    TBitmap photo = MakeBenchPhoto(kWidth, kHeight, 4000);
    photo.Image().save(file(ppm), "PPM");
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        SwapRedBlue(photo.ScanLine(y), rgb.data() + size_t(y) * kWidth * 3, kWidth);
    libtiffWriteRgb(rgb, rgbPack.constData(), COMPRESSION_PACKBITS);

    // The RGB files decoded: libtiff's own in every strip layout of the table, then one
    // of each other writer the tests read (as it lays out its strips).
    struct Decode {
        std::string what;  // the line's text
        QByteArray file;
    };
    std::vector<Decode> decodes;
    for (const auto& [compression, name] : {std::pair{COMPRESSION_NONE, "none"}, {COMPRESSION_PACKBITS, "PackBits"}})
        for (const uint32_t rows : {1u, 64u, 80u, uint32_t(kHeight)}) {
            const QByteArray f = path("libtiff_" + std::string(name) + "_" + std::to_string(rows) + ".tif");
            if (libtiffWriteRgb(rgb, f.constData(), uint16_t(compression), rows))
                decodes.push_back({std::string(name) + ", " + stripsText(rows), f});
        }
    const QByteArray magickNone = path("magick_none.tif"), magickPack = path("magick_packbits.tif");
    const QByteArray pilNone = path("pil_none.tif"), pilPack = path("pil_packbits.tif");
    const QByteArray oursNone = path("ours_none.tif"), oursPack = path("ours_packbits.tif");
    const bool magick = RunReference(QStringLiteral("convert"), {file(ppm), QStringLiteral("-compress"),
                                                                 QStringLiteral("none"), file(magickNone)}) &&
                        RunReference(QStringLiteral("convert"),
                                     {file(ppm), QStringLiteral("-compress"), QStringLiteral("RLE"), file(magickPack)});
    const bool pil =
        RunReference(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(kPilWrite), file(ppm), file(pilNone), file(pilPack)});
    oursEncode(photo, file(oursNone), 0);
    oursEncode(photo, file(oursPack), 8);
    const auto other = [&](const char* writer, const QByteArray& f) {
        const Layout l = layoutOf(f.constData());
        const char* coding = l.compression == COMPRESSION_PACKBITS ? "PackBits" : "none";
        decodes.push_back({std::string(writer) + " " + coding + ", " + stripsText(l.rowsPerStrip), f});
    };
    if (magick) {
        other("ImageMagick", magickNone);
        other("ImageMagick", magickPack);
    } else {
        std::printf("ImageMagick's convert is missing or failed: its files are left out\n");
    }
    if (pil) {
        other("Pillow", pilNone);
        other("Pillow", pilPack);
    } else {
        std::printf("Pillow is missing or failed: its files are left out\n");
    }
    other("ours", oursNone);
    other("ours", oursPack);

    const int64_t pixelBytes = int64_t(kWidth) * 3 * kHeight;
    std::vector<int64_t> limitAt(decodes.size(), -1);
    compare(
        "dec_g4", [&] { return oursDecode(file(g4)); },
        [&] { return libtiffDecode(g4.constData(), QImage::Format_Mono); });
    for (size_t i = 0; i < decodes.size(); ++i) {
        const QByteArray& f = decodes[i].file;
        const std::string key = "dec_" + std::to_string(i);
        compare(
            key, [&] { return oursDecode(file(f)); },
            [&] { return libtiffDecode(f.constData(), QImage::Format_BGR888); });
        if (layoutOf(f.constData()).compression == COMPRESSION_NONE)
            limitAt[i] = contiguousPixelsAt(f.constData(), pixelBytes);
        if (limitAt[i] >= 0)
            compare(
                key + "_limit", [&] { return oursDecode(file(f)); },
                [&] { return readAndSwap(f.constData(), limitAt[i]); });
    }
    compare(
        "enc_g4", [&] { return oursEncode(page, file(g4ours), 4); },
        [&] {
            libtiffWriteG4(page, pageRows, g4ref.constData());
            return true;
        });
    compare(
        "enc_none", [&] { return oursEncode(photo, file(outOurs), 0); },
        [&] { return libtiffWriteRgb(rgb, outRef.constData(), COMPRESSION_NONE); });
    compare(
        "enc_pack", [&] { return oursEncode(photo, file(outOurs), 8); },
        [&] { return libtiffWriteRgb(rgb, outRef.constData(), COMPRESSION_PACKBITS); });
    // Pillow against ours in turn, round by round; ours kept apart so that each side of
    // every line has the same number of runs.
    for (int i = 0; i < kBestOf; ++i) {
        KeepBest("enc_none_ours_pil", BestRunMs(1, [&] { return oursEncode(photo, file(outOurs), 0); }));
        KeepBest("enc_pack_ours_pil", BestRunMs(1, [&] { return oursEncode(photo, file(outOurs), 8); }));
        RunPythonTimings(kPil, {file(ppm), file(outPil)}, true);
    }

    PrintTableHeading("TIFF: A4 300 dpi page (2480 x 3508, 1 bit) and 4032 x 3024 photo-like RGB");
    const std::string one = Threads(1, 1);
    PrintComparison("decode A4 G4", "dec_g4_ours", "libtiff", "dec_g4_ref", one);
    std::printf("decode RGB (lines below): libtiff's TIFFReadEncodedStrip per strip into rows from our allocator; "
                "uncompressed also against one read of the pixels + the red/blue swap\n");
    for (size_t i = 0; i < decodes.size(); ++i) {
        const std::string key = "dec_" + std::to_string(i), what = "  " + decodes[i].what;
        PrintComparison(what.c_str(), key + "_ours", "libtiff", key + "_ref", one);
        if (limitAt[i] >= 0)
            PrintComparison(what.c_str(), key + "_limit_ours", "one read + swap (limit)", key + "_limit_ref", one);
    }
    PrintComparison("encode A4 G4", "enc_g4_ours", "libtiff", "enc_g4_ref", one);
    PrintComparison("encode RGB uncompressed", "enc_none_ours", "libtiff", "enc_none_ref", one);
    PrintComparison("encode RGB uncompressed", "enc_none_ours_pil", "Pillow", "PIL_encode_none", one);
    PrintComparison("encode RGB PackBits", "enc_pack_ours", "libtiff", "enc_pack_ref", one);
    PrintComparison("encode RGB PackBits", "enc_pack_ours_pil", "Pillow", "PIL_encode_packbits", one);
    {
        TFileStream fs(file(g4), fmOpenRead);
        TBitmap back;
        TIOParamsVals params;
        TProgressRec progress;
        ReadTIFFStream(fs, back, params, progress);
        bool same = back.Width() == page.Width() && back.Height() == page.Height();
        for (int y = 0; same && y < page.Height(); ++y)
            same = std::memcmp(back.ScanLine(y), page.ScanLine(y), size_t(page.Width() / 8)) == 0;
        std::printf("our decode of libtiff's G4 page equals the source: %s\n", same ? "yes" : "NO");
    }
    bool allSame = true;
    for (const Decode& d : decodes)
        allSame = sameAsLibtiff(d.file) && allSame;
    std::printf("our decode of every RGB file above equals libtiff's: %s\n", allSame ? "yes" : "NO");
    std::printf("G4 page: %lld bytes ours, %lld bytes libtiff; PackBits RGB: %lld bytes ours, %lld bytes libtiff\n",
                (long long)QFile(file(g4ours)).size(), (long long)QFile(file(g4ref)).size(),
                (long long)QFile(file(outOurs)).size(), (long long)QFile(file(rgbPack)).size());
    std::printf("goals: ours/ref <= 1 on every libtiff and Pillow line; <= 1.15 against the read + swap limit\n");
    return 0;
}

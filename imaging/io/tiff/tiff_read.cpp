// Reading one image of a TIFF. The file is untrusted: every size, count and offset is
// bounded before use, and the bitmap is replaced only when the image decoded.

#include "imaging/io/tiff/tiff.h"

#include "imaging/io/partial_load.h"
#include "imaging/io/tiff/ccitt/fax_coding.h"
#include "imaging/common/rgb_rows.h"
#include "imaging/io/tiff/tiff_codes.h"
#include "imaging/io/tiff/tiff_ifd.h"
#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/rounding.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/pixel_channels.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// As for the other readers: no forged header makes us allocate more than a 24-bit
// bitmap of 2 GB.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
// Bitmaps from this size on are larger than a processor's caches keep while they are
// filled: their rows are written past the caches.
constexpr int64_t kStreamedBitmapBytes = int64_t(8) << 20;
// A fax page shown in its palette's colours takes 24 bits a pixel, yet a blank row may
// take a single bit however wide it is. Such a page may take what a page of paper at
// 600 dpi takes (Legal, the largest of A4, Letter and Legal), however few its bytes;
// a larger one needs this many bytes of bitmap for each of its bytes at most.
constexpr int64_t kColourFaxPageBytes = int64_t(128) << 20;
constexpr int64_t kFaxColourBitmapBytesPerByte = int64_t(3) << 14;
// LZW data are held to the share of what they could unpack to at this ratio. Real files
// stay well inside it: a blank page unpacks to about 1400 bytes a byte, and only the
// last 1/64 of what a file could unpack to need be there.
constexpr int64_t kLzwBytesPerByte = 256;

[[noreturn]] void fail(const char* german, const char* english) { throw EInvalidGraphic(ReasonText(german, english)); }

enum Kind { kMono, kPal1, kGray, kPalette, kGray16, kRgb, kCmyk };

struct Image {
    int width = 0, height = 0, bits = 1, samples = 1;
    uint32_t photometric = tpRgb, compression = tcNone, planar = tplContiguous, predictor = tprNone;
    bool fax = false;
    TFaxCoding coding = TFaxCoding::ModifiedHuffman;
    bool lsbFirst = false;
    bool bigEndian = false;
    Kind kind = kMono;
    bool invert = false;  // 1-bit rows flipped on the way into the bitmap
    TIORGB pal[256];
    std::vector<TIORGB> colorMap;
    int64_t planeRowBytes = 0;  // bytes of one row of one plane
    bool streamRows = false;    // RGB rows go into the bitmap past the caches
    TTiffLzwDecompress lzw = nullptr;
};

// PackBits data unpacked a piece at a time; a run may go on from one piece (a row) into
// the next. The data may also come in parts (`more` says that more follow): a run is
// then begun only when all its bytes are there, and Feed hands on the next part.
class PackBitsReader {
public:
    PackBitsReader(const uint8_t* p, int64_t n, bool more = false) : p_(p), n_(n), more_(more) {}

    // Whether more data follow the part at hand.
    bool More() const { return more_; }
    // Bytes of the part at hand used up; a run begun has used its bytes as far as copied.
    int64_t Used() const { return i_; }
    // Goes on with the data at the first byte not used up, now at p.
    void Feed(const uint8_t* p, int64_t n, bool more)
    {
        p_ = p;
        n_ = n;
        i_ = 0;
        more_ = more;
    }

    // Unpacks up to `want` bytes into out; returns how many came out. Bytes of out
    // behind that count may have been written too.
    int64_t Read(uint8_t* out, int64_t want)
    {
        int64_t o = 0;
        if (literal_ > 0) {
            o = std::min(literal_, want);
            std::memcpy(out, p_ + i_, size_t(o));
            i_ += o;
            literal_ -= o;
        } else if (repeat_ > 0) {
            o = std::min(repeat_, want);
            std::memset(out, fill_, size_t(o));
            repeat_ -= o;
        }
        // Away from both ends every run is copied as a whole 128 bytes, the excess being
        // overwritten by the runs that follow: short runs then cost no call.
        while (i_ + 129 <= n_ && o + 128 <= want) {
            const int c = int8_t(p_[i_++]);
            if (c >= 0) {
                std::memcpy(out + o, p_ + i_, 128);
                i_ += c + 1;
                o += c + 1;
            } else if (c != -128) {
                std::memset(out + o, p_[i_++], 128);
                o += 1 - c;
            }
        }
        while (i_ < n_ && o < want) {
            const int c = int8_t(p_[i_]);
            if (more_ && i_ + (c >= 0 ? c + 2 : c == -128 ? 1 : 2) > n_)
                break;  // the run's bytes come with the next part
            ++i_;
            if (c >= 0) {
                // A literal cut off by the end of the data gives what is there.
                const int64_t have = std::min<int64_t>(c + 1, n_ - i_), k = std::min(have, want - o);
                std::memcpy(out + o, p_ + i_, size_t(k));
                i_ += k;
                o += k;
                literal_ = have - k;
            } else if (c != -128) {
                if (i_ >= n_)
                    break;
                fill_ = p_[i_++];
                const int64_t k = std::min<int64_t>(1 - c, want - o);
                std::memset(out + o, fill_, size_t(k));
                o += k;
                repeat_ = 1 - c - k;
            }
        }
        return o;
    }

private:
    const uint8_t* p_;
    int64_t n_, i_ = 0;
    bool more_;
    int64_t literal_ = 0, repeat_ = 0;  // bytes of a run still to come
    uint8_t fill_ = 0;
};

// The rows of one strip of one plane, handed out in order. Packed strips of separate
// planes and LZW strips are decoded whole (their data bound their size) into `decoded`,
// which the strips of a plane share, or, given `into` (the strip's first bitmap row,
// rows `stride` apart), straight into the bitmap; uncompressed rows stay where they are
// read; fax rows are decoded one at a time, as a few bits can describe a long row.
class StripRows {
public:
    StripRows(const Image& im, uint8_t* data, int64_t n, int rows, std::vector<uint8_t>& decoded,
              uint8_t* into = nullptr, int64_t stride = 0)
        : rowBytes_(im.planeRowBytes)
    {
        // The fill order concerns the strips of every depth, coded or not, as other
        // readers take it; the fax decoder reads it itself.
        if (im.lsbFirst && !im.fax)
            for (int64_t i = 0; i < n; ++i)
                data[i] = ReverseBitOrder(data[i]);
        if (im.fax) {
            fax_ = std::make_unique<TFaxDecoder>(im.coding, im.width, data, n, im.lsbFirst);
            row_.resize(size_t(rowBytes_));
            complete_ = rows;
            return;
        }
        if (im.compression == tcNone) {
            at_ = data;
            complete_ = int(std::min<int64_t>(n / rowBytes_, rows));
            return;
        }
        // LZW decodes a strip in one go: straight into the bitmap when its rows lie
        // one behind the other there.
        if (into && (stride == rowBytes_ || rows == 1)) {
            at_ = into;
        } else {
            decoded.resize(size_t(rowBytes_ * rows));
            at_ = decoded.data();
        }
        if (im.compression == tcPackBits) {
            complete_ = int(PackBitsReader(data, n).Read(at_, rowBytes_ * rows) / rowBytes_);
        } else {
            void* state = nullptr;
            const int64_t got = im.lzw(data, n, at_, rowBytes_ * rows, &state);
            im.lzw(nullptr, 0, nullptr, 0, &state);
            complete_ = int(std::clamp<int64_t>(got, 0, rowBytes_ * rows) / rowBytes_);
        }
    }
    // Rows that came out whole; the rest of the strip stays white.
    int Complete() const { return complete_; }
    // Row r of the strip; rows are asked for from the first on, each once.
    uint8_t* Row(int r)
    {
        if (!fax_)
            return at_ + rowBytes_ * r;
        fax_->DecodeRow(row_.data());
        return row_.data();
    }

private:
    int64_t rowBytes_;
    int complete_ = 0;
    uint8_t* at_ = nullptr;
    std::unique_ptr<TFaxDecoder> fax_;
    std::vector<uint8_t> row_;
};

// Serves the strips of one plane from large reads: strips that follow each other in
// the file are read together, up to kReadAhead bytes at once, so that small strips do
// not cost a seek and a read each. A strip never shares bytes with the next one read
// with it, so rows may be converted in place.
class StripWindow {
public:
    StripWindow(const TTiffFile& file, const std::vector<uint32_t>& offsets, const std::vector<int64_t>& have)
        : file_(file), offsets_(offsets), have_(have)
    {}

    // Points *data at strip i's have[i] bytes; false when they could not be read.
    bool get(size_t i, uint8_t** data)
    {
        if (i < first_ || i >= end_) {
            size_t j = i + 1;
            int64_t total = have_[i];
            while (j < offsets_.size() && int64_t(offsets_[j]) == int64_t(offsets_[j - 1]) + have_[j - 1] &&
                   total + have_[j] <= kReadAhead) {
                total += have_[j];
                ++j;
            }
            first_ = end_ = i;
            if (!load(i, total)) {
                // The strip alone, as if it had been read by itself.
                if (j == i + 1 || !load(i, have_[i]))
                    return false;
                j = i + 1;
            }
            end_ = j;
        }
        *data = buffer_.get() + (int64_t(offsets_[i]) - int64_t(offsets_[first_]));
        return true;
    }

private:
    static constexpr int64_t kReadAhead = int64_t(128) << 10;

    bool load(size_t i, int64_t bytes)
    {
        if (bytes > capacity_) {
            buffer_.reset(new uint8_t[size_t(bytes)]);
            capacity_ = bytes;
        }
        return bytes == 0 || file_.ReadAt(offsets_[i], buffer_.get(), bytes);
    }

    const TTiffFile& file_;
    const std::vector<uint32_t>& offsets_;
    const std::vector<int64_t>& have_;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t capacity_ = 0;
    size_t first_ = 0, end_ = 0;  // strips [first_, end_) are in the buffer
};

// The file's bytes up to `limit` (the end of the page's strips) from a read-ahead buffer
// of kBlock bytes (or of the least a caller needs at once, when more), read again where
// a piece asked for is not all in it: small strips or rows one behind the other cost no
// read each, and a large strip is walked through the cache instead of being read whole
// into memory. Bytes are handed out as read (bit order reversed for a least significant
// first fill order); nothing changes them in the buffer afterwards, so strips may share
// bytes.
class FileWindow {
public:
    FileWindow(const TTiffFile& file, int64_t limit, bool lsbFirst, int64_t least = 0)
        : file_(file), limit_(std::min(limit, file.Size)), lsbFirst_(lsbFirst),
          block_(std::max<int64_t>(1, std::min(std::max(kBlock, least), limit_)))
    {}

    // Points *p at the file's bytes from `from` on and returns how many of them up to
    // `to` (at most the limit) are there: all, or at least the block; 0 when they cannot
    // be read.
    int64_t Get(int64_t from, int64_t to, const uint8_t** p)
    {
        const int64_t wanted = std::min(to - from, block_);
        if (from < start_ || from + wanted > start_ + size_) {
            if (!buffer_)
                buffer_ = std::make_unique_for_overwrite<uint8_t[]>(size_t(block_));
            size_ = 0;
            int64_t n = std::min(block_, limit_ - from);
            // Failing that, what is wanted alone, so that what can be read still is.
            if (n > 0 && !file_.ReadAt(from, buffer_.get(), n))
                n = wanted > 0 && file_.ReadAt(from, buffer_.get(), wanted) ? wanted : 0;
            if (n <= 0)
                return 0;
            if (lsbFirst_)
                for (int64_t i = 0; i < n; ++i)
                    buffer_[size_t(i)] = ReverseBitOrder(buffer_[size_t(i)]);
            start_ = from;
            size_ = n;
        }
        *p = buffer_.get() + (from - start_);
        return std::min(to, start_ + size_) - from;
    }

private:
    static constexpr int64_t kBlock = int64_t(256) << 10;

    const TTiffFile& file_;
    const int64_t limit_;
    const bool lsbFirst_;
    const int64_t block_;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t start_ = 0, size_ = 0;  // the file's bytes [start_, start_ + size_) are in the buffer
};

void putPal(uint8_t* d, const TIORGB& c)
{
    d[0] = c.b;
    d[1] = c.g;
    d[2] = c.r;
}

void invertBytes(uint8_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = uint8_t(~p[i]);
}

// Red, green, blue to the bitmap's blue, green, red. A large bitmap's rows are not read
// again soon: written past the caches, their lines need not be read in first.
void putRgbRow(const Image& im, const uint8_t* s, uint8_t* d)
{
    if (im.streamRows && s != d)
        SwapRedBlueStreaming(s, d, im.width);
    else
        SwapRedBlue(s, d, im.width);
}

// A row's samples into the bitmap row d.
void putRow(const Image& im, const uint8_t* s, uint8_t* d)
{
    const int w = im.width;
    switch (im.kind) {
    case kMono: {
        const int n = (w + 7) / 8;
        if (d != s)
            std::memcpy(d, s, size_t(n));
        if (im.invert)
            invertBytes(d, n);
        break;
    }
    // What each form asks of its rows is settled before the loops: the bitmap's bytes
    // could be the record's, as far as the compiler knows, and would be read again for
    // every pixel.
    case kPal1: {
        const int flip = int(im.fax);
        for (int x = 0; x < w; ++x)
            putPal(d + 3 * x, im.pal[((s[x >> 3] >> (7 - (x & 7))) & 1) ^ flip]);
        break;
    }
    case kPalette:
        if (im.bits == 4) {
            for (int x = 0; x < w; ++x)
                putPal(d + 3 * x, im.pal[(x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4]);
        } else {
            for (int x = 0; x < w; ++x)
                putPal(d + 3 * x, im.pal[s[x]]);
        }
        break;
    case kGray: {
        // White is zero: 255 − g, which is g with every bit flipped.
        const uint8_t flip = im.photometric == tpWhiteIsZero ? 0xFF : 0;
        if (im.bits == 4) {
            uint8_t widened[16];
            for (int v = 0; v < 16; ++v)
                widened[v] = uint8_t(WidenChannel(uint32_t(v), 4) ^ flip);
            for (int x = 0; x < w; ++x)
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = widened[(x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4];
        } else {
            SpreadGrey(s, d, w, flip);
        }
        break;
    }
    case kGray16: {
        // The high byte, flipped where white is zero: (65535 − v) >> 8 is 255 − (v >> 8).
        const uint8_t flip = im.photometric == tpWhiteIsZero ? 0xFF : 0;
        const uint8_t* high = s + (im.bigEndian ? 0 : 1);
        for (int x = 0; x < w; ++x)
            d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = uint8_t(high[2 * x] ^ flip);
        break;
    }
    case kRgb: putRgbRow(im, s, d); break;
    case kCmyk:
        for (int x = 0; x < w; ++x) {
            const int k = 255 - s[4 * x + 3];
            d[3 * x + 2] = uint8_t((255 - s[4 * x]) * k / 255);
            d[3 * x + 1] = uint8_t((255 - s[4 * x + 1]) * k / 255);
            d[3 * x] = uint8_t((255 - s[4 * x + 2]) * k / 255);
        }
        break;
    }
}

// A decoded row into the bitmap row d; the predictor is undone in s itself.
void convertRow(const Image& im, uint8_t* s, uint8_t* d)
{
    if (im.predictor == tprHorizontal && im.bits == 8) {
        const int spp = im.samples;
        for (int i = spp; i < im.width * spp; ++i)
            s[i] = uint8_t(s[i] + s[i - spp]);
    }
    putRow(im, s, d);
}

// Rows that did not come out whole are left white.
void whitenRows(QImage& out, int from, int to)
{
    for (int r = from; r < to; ++r)
        std::memset(out.scanLine(r), 0xFF, size_t(out.bytesPerLine()));
}

// One more row converted.
void reportRow(TProgressRec& progress)
{
    ++progress.val;
    if (progress.Assigned())
        progress.Report(Trunc(progress.val * progress.per1));
}

// Where the strips of one plane lie and how many bytes each really has.
struct Strips {
    uint32_t rowsPerStrip = 1;
    int64_t perPlane = 0;  // strips of one plane
    int planes = 1;
    std::vector<uint32_t> offsets;
    std::vector<int64_t> have;
};

// Where the strip that ends last ends: nothing behind it is read ahead.
int64_t stripsEnd(const Strips& st)
{
    int64_t end = 0;
    for (size_t i = 0; i < st.offsets.size(); ++i)
        end = std::max(end, st.offsets[i] + st.have[i]);
    return end;
}

// The strips of one plane in turn: strip(index, first row, rows) converts the rows it
// can and returns how many came out whole; the rest of the strip stays white. Stops
// after a strip when asked to stop; rows not reached stay white too.
template <class F> void eachStrip(const Image& im, const Strips& st, QImage& out, TProgressRec& progress, F strip)
{
    int done = 0;  // rows handled (converted or left white)
    for (int64_t i = 0; i < st.perPlane && done < im.height; ++i) {
        const int rows = int(std::min<int64_t>(st.rowsPerStrip, im.height - done));
        whitenRows(out, done + strip(i, done, rows), done + rows);
        done += rows;
        if (progress.Aborted())
            break;
    }
    whitenRows(out, done, im.height);
}

// Uncompressed rows of one plane, converted from the file window into the bitmap: rows
// that follow each other in the file come with one read, so that small strips cost no
// read each and large ones are converted while in the cache, in one pass over the
// bitmap. Progress, stopping and white rows as for the other strips.
void readPlainRows(const TTiffFile& f, const Image& im, const Strips& st, QImage& out, TProgressRec& progress)
{
    const int64_t rowBytes = im.planeRowBytes;
    FileWindow window(f, stripsEnd(st), im.lsbFirst, rowBytes);
    // The predictor changes the row: that is done in the bitmap (RGB) or in a copy, not
    // in the window.
    const bool predicted = im.predictor == tprHorizontal;
    std::vector<uint8_t> row(predicted && im.kind != kRgb ? size_t(rowBytes) : 0);
    eachStrip(im, st, out, progress, [&](int64_t strip, int y, int rows) {
        if (strip >= int64_t(st.offsets.size()))
            return 0;
        // The rows the strip's bytes hold whole.
        const int whole = int(std::min<int64_t>(st.have[size_t(strip)] / rowBytes, rows));
        int64_t at = st.offsets[size_t(strip)];
        for (int r = 0; r < whole; ++r, at += rowBytes) {
            const uint8_t* p = nullptr;
            if (window.Get(at, at + rowBytes, &p) < rowBytes)
                return r;  // unreadable: the rest of the strip stays white
            uint8_t* d = out.scanLine(y + r);
            if (predicted) {
                uint8_t* s = im.kind == kRgb ? d : row.data();
                std::memcpy(s, p, size_t(rowBytes));
                convertRow(im, s, d);
            } else {
                putRow(im, p, d);
            }
            reportRow(progress);
        }
        return whole;
    });
}

// The header: what the tags describe. Refuses every form that is not decoded.
void describeImage(const TTiffIfd& ifd, const TIOParamsVals& params, Image& im)
{
    const uint32_t w = ifd.Number(ttImageWidth, 0), h = ifd.Number(ttImageLength, 0);
    if (w == 0 || h == 0)
        fail("TIFF-Bild hat keine Bildpunkte", "TIFF image has no pixels");
    if (w > kMaxPixels || h > kMaxPixels || int64_t(w) * h > kMaxPixels)
        fail("TIFF-Bild ist zu groß", "TIFF image is too large");
    im.width = int(w);
    im.height = int(h);
    const std::vector<uint32_t> bps = ifd.Numbers(ttBitsPerSample, 64);
    im.bits = bps.empty() ? 1 : int(std::min<uint32_t>(bps[0], 64));
    for (uint32_t b : bps)
        if (b != bps[0])
            fail("Ungültiger TIFF-Datenstrom", "Invalid TIFF stream");
    im.samples = int(std::min<uint32_t>(ifd.Number(ttSamplesPerPixel, 1), 64));
    im.compression = ifd.Number(ttCompression, tcNone);
    im.photometric = ifd.Number(ttPhotometric, tpRgb);
    im.planar = ifd.Number(ttPlanarConfig, tplContiguous);
    im.predictor = ifd.Number(ttPredictor, tprNone);
    im.lsbFirst = ifd.Number(ttFillOrder, tfoMsbFirst) == tfoLsbFirst;

    if ((ifd.Has(ttTileWidth) || ifd.Has(ttTileOffsets)) && !ifd.Has(ttStripOffsets))
        fail("TIFF-Bilder in Kacheln werden nicht unterstützt", "Tiled TIFF images are not supported");
    switch (im.compression) {
    case tcNone:
    case tcPackBits: break;
    case tcCcittRle:
        im.fax = true;
        im.coding = TFaxCoding::ModifiedHuffman;
        break;
    case tcCcittGroup3:
        im.fax = true;
        im.coding = (ifd.Number(ttT4Options, 0) & kTiffT4TwoDimensional) ? TFaxCoding::Group3TwoD
                                                                         : TFaxCoding::Group3OneD;
        break;
    case tcCcittGroup4:
        im.fax = true;
        im.coding = TFaxCoding::Group4;
        break;
    case tcLzw:
        im.lzw = params.TiffLzwDecompress ? params.TiffLzwDecompress : DefaultLzwHooks().TiffDecompress;
        if (!im.lzw)
            fail("LZW-Dekomprimierung nicht vorhanden", "LZW Decompressor not found");
        break;
    case tcOldJpeg:
    case tcJpeg:
        fail("JPEG-komprimierte TIFF-Bilder werden nicht unterstützt", "JPEG-compressed TIFF images are not supported");
    default: fail("TIFF-Kompressionsverfahren wird nicht unterstützt", "TIFF compression method is not supported");
    }
    if (im.photometric == tpYCbCr)
        fail("YCbCr-TIFF-Bilder werden nicht unterstützt", "YCbCr TIFF images are not supported");

    const int b = im.bits, s = im.samples;
    const uint32_t ph = im.photometric;
    const bool grey = ph == tpWhiteIsZero || ph == tpBlackIsZero;
    if (b == 1 && s == 1 && grey)
        im.kind = kMono;
    else if (b == 1 && s == 1 && ph == tpPalette)
        im.kind = kPal1;
    else if ((b == 4 || b == 8) && s == 1 && grey)
        im.kind = kGray;
    else if ((b == 4 || b == 8) && s == 1 && ph == tpPalette)
        im.kind = kPalette;
    else if (b == 16 && s == 1 && grey)
        im.kind = kGray16;
    else if (b == 8 && s == 3 && ph == tpRgb)
        im.kind = kRgb;
    else if (b == 8 && s == 4 && ph == tpSeparated)
        im.kind = kCmyk;
    else
        fail("TIFF-Bilder mit dieser Anordnung der Farbwerte werden nicht unterstützt",
             "TIFF image of this sample layout is not supported");
    if (im.fax && b != 1)
        fail("Fax-codierte TIFF-Bilder müssen ein Bit pro Bildpunkt haben",
             "Fax-coded TIFF images must have one bit per pixel");
    if (im.planar == tplSeparate && s > 1 && im.kind != kRgb)
        fail("Getrennte Farbebenen werden nur bei RGB-TIFF-Bildern gelesen",
             "Separate planes are only read for RGB TIFF images");
    if (im.planar != tplContiguous && im.planar != tplSeparate)
        fail("Ungültiger TIFF-Datenstrom", "Invalid TIFF stream");
    const int planeSamples = im.planar == tplSeparate ? 1 : s;
    im.planeRowBytes = (int64_t(im.width) * planeSamples * b + 7) / 8;
    im.streamRows = im.kind == kRgb && int64_t(im.width) * 3 * im.height >= kStreamedBitmapBytes;
}

// The palette of a palette image; a two-colour one of black and white (or of two equal
// entries, which says nothing) leaves the image 1-bit. Also settles which way 1-bit
// rows are flipped on their way into the bitmap.
void readPalette(const TTiffIfd& ifd, Image& im)
{
    if (im.kind == kPal1 || im.kind == kPalette) {
        const uint32_t entries = 1u << im.bits;
        const std::vector<uint32_t> map = ifd.Numbers(ttColorMap, 3 * entries);
        if (map.size() < 3 * entries)
            fail("TIFF-Farbtabelle ist zu kurz", "TIFF colour map is too short");
        im.colorMap.resize(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            im.colorMap[i] =
                TIORGB{uint8_t(map[2 * entries + i] >> 8), uint8_t(map[entries + i] >> 8), uint8_t(map[i] >> 8)};
            im.pal[i] = im.colorMap[i];
        }
    }
    // Any other pair is shown in its colours.
    bool whiteIsZero = im.photometric == tpWhiteIsZero;
    if (im.kind == kPal1) {
        const TIORGB black{0, 0, 0}, white{255, 255, 255};
        if (im.pal[0] == im.pal[1] || (im.pal[0] == black && im.pal[1] == white)) {
            im.kind = kMono;
        } else if (im.pal[0] == white && im.pal[1] == black) {
            im.kind = kMono;
            whiteIsZero = true;
        }
    }
    // Fax decoding gives white runs as 1-bits, i.e. the opposite of the stored values.
    im.invert = im.fax ? !whiteIsZero : whiteIsZero;
}

// The bytes the page's bitmap takes: 1-bit or 24-bit rows, 32-bit aligned.
int64_t bitmapBytes(const Image& im)
{
    const int64_t bits = im.kind == kMono ? int64_t(im.width) : int64_t(im.width) * 24;
    return (bits + 31) / 32 * 4 * im.height;
}

// The bytes the strips cover, each byte of the file counted once however many strips
// share it: strips that all start at one offset describe no more data than one.
int64_t coveredBytes(const std::vector<uint32_t>& offsets, const std::vector<int64_t>& have)
{
    std::vector<std::pair<int64_t, int64_t>> ranges;
    ranges.reserve(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        if (have[i] > 0)
            ranges.emplace_back(offsets[i], int64_t(offsets[i]) + have[i]);
    std::sort(ranges.begin(), ranges.end());
    int64_t covered = 0, end = 0;
    for (const auto& [from, to] : ranges) {
        if (to <= end)
            continue;
        covered += to - std::max(from, end);
        end = to;
    }
    return covered;
}

// Where the strips lie and what each really has; refuses data too short for the image.
Strips locateStrips(const TTiffFile& f, const TTiffIfd& ifd, const Image& im)
{
    Strips st;
    uint32_t rps = ifd.Number(ttRowsPerStrip, uint32_t(im.height));
    if (rps == 0 || rps > uint32_t(im.height))
        rps = uint32_t(im.height);
    st.rowsPerStrip = rps;
    st.perPlane = (int64_t(im.height) + rps - 1) / rps;
    st.planes = im.planar == tplSeparate && im.samples > 1 ? 3 : 1;
    const TIfdEntry* offEntry = ifd.find(ttStripOffsets);
    const TIfdEntry* cntEntry = ifd.find(ttStripByteCounts);
    if (!offEntry || offEntry->Count == 0)
        fail("TIFF-Bild hat keine Streifen", "TIFF image has no strips");
    if (cntEntry && cntEntry->Count != offEntry->Count)
        fail("TIFF-Streifenpositionen und -längen passen nicht zusammen",
             "TIFF strip offsets and byte counts disagree");
    if (st.planes == 3 && offEntry->Count != 3 * st.perPlane)
        fail("TIFF-Streifen ergeben keine drei Farbebenen", "TIFF strips do not form three planes");
    const uint32_t wanted = uint32_t(std::min<int64_t>(st.perPlane * st.planes, offEntry->Count));
    st.offsets = ifd.Numbers(ttStripOffsets, wanted);
    const std::vector<uint32_t> counts = cntEntry ? ifd.Numbers(ttStripByteCounts, wanted) : std::vector<uint32_t>();
    // What each strip really has: counts past the end are cut there, a missing or zero
    // count runs to the end.
    st.have.resize(st.offsets.size());
    for (size_t i = 0; i < st.offsets.size(); ++i) {
        const int64_t room = std::max<int64_t>(0, f.Size - st.offsets[i]);
        st.have[i] = i < counts.size() && counts[i] ? std::min<int64_t>(counts[i], room) : room;
        // Uncompressed rows take no more than their size: the rest of the file, which a
        // missing count hands every strip, is not read for each page again.
        if (im.compression == tcNone) {
            const int64_t first = int64_t(i % size_t(st.perPlane)) * rps;
            st.have[i] = std::min(st.have[i], std::min<int64_t>(rps, im.height - first) * im.planeRowBytes);
        }
    }
    const int64_t total = coveredBytes(st.offsets, st.have);
    // PackBits gives at most 128 bytes for 2, so packed data are held to the same share
    // of what they could unpack to; fax data to that of the fewest bits its rows take.
    const int64_t needed = im.planeRowBytes * st.planes * im.height;
    const int64_t faxNeeded = im.fax ? (int64_t(im.height) * FaxMinRowBits(im.coding) + 7) / 8 : 0;
    if ((im.compression == tcNone && !EnoughForPartialLoad(total, needed)) ||
        (im.compression == tcPackBits && !EnoughForPartialLoad(total * 64, needed)) ||
        (im.compression == tcLzw && !EnoughForPartialLoad(total * kLzwBytesPerByte, needed)) ||
        (im.fax && !EnoughForPartialLoad(total, faxNeeded)))
        fail("TIFF-Bilddaten sind abgeschnitten", "TIFF pixel data are truncated");
    // One fax bit can repeat a whole row: a page in its palette's colours is held to
    // the memory it takes, not to its pixels.
    if (im.fax && im.kind == kPal1 &&
        bitmapBytes(im) > std::max(kColourFaxPageBytes, total * kFaxColourBitmapBytesPerByte))
        fail("TIFF-Bilddaten sind abgeschnitten", "TIFF pixel data are truncated");
    return st;
}

// The bitmap the rows go into: 1-bit for black and white, 24-bit otherwise.
QImage allocateBitmap(const Image& im)
{
    const bool mono = im.kind == kMono;
    QImage out = TBitmap::AllocateImage(im.width, im.height, mono ? QImage::Format_Mono : QImage::Format_BGR888);
    if (out.isNull())
        fail("Nicht genug Speicher für das TIFF-Bild", "Not enough memory for the TIFF image");
    if (mono)
        out.setColorTable(MonoColorTable());
    return out;
}

// The rows of every other form, strip by strip: the planes' strips decoded side by
// side, fax rows of a 1-bit bitmap straight into it.
void readStripRows(const TTiffFile& f, const Image& im, const Strips& st, QImage& out, TProgressRec& progress)
{
    const int planes = st.planes;
    std::vector<uint8_t> merged(planes == 3 ? size_t(3 * im.width) : 0);
    const bool faxDirect = planes == 1 && im.fax && im.kind == kMono;
    // Rows that keep their layout in the bitmap are unpacked there and converted in place.
    const bool direct = planes == 1 && !im.fax && (im.kind == kRgb || im.kind == kMono);
    StripWindow windows[3] = {{f, st.offsets, st.have}, {f, st.offsets, st.have}, {f, st.offsets, st.have}};
    std::vector<uint8_t> decoded[3];
    int done = 0;  // rows handled (converted or left white)
    for (int64_t strip = 0; strip < st.perPlane && done < im.height; ++strip) {
        const int rows = int(std::min<int64_t>(st.rowsPerStrip, im.height - done));
        int complete = rows;
        std::optional<StripRows> strips[3];
        for (int p = 0; p < planes; ++p) {
            const size_t i = size_t(strip + p * st.perPlane);
            if (i >= st.offsets.size()) {
                complete = 0;
                continue;
            }
            uint8_t* data = nullptr;
            if (!windows[p].get(i, &data)) {
                complete = 0;
                continue;
            }
            if (faxDirect) {
                TFaxDecoder dec(im.coding, im.width, data, st.have[i], im.lsbFirst, !im.invert);
                for (int r = 0; r < rows; ++r)
                    dec.DecodeRow(out.scanLine(done + r));
                continue;
            }
            if (direct)
                strips[p].emplace(im, data, st.have[i], rows, decoded[p], out.scanLine(done), out.bytesPerLine());
            else
                strips[p].emplace(im, data, st.have[i], rows, decoded[p]);
            complete = std::min(complete, strips[p]->Complete());
        }
        for (int r = 0; r < complete; ++r) {
            if (!faxDirect) {
                uint8_t* src = strips[0]->Row(r);
                if (planes == 3) {
                    const uint8_t* g = strips[1]->Row(r);
                    const uint8_t* b = strips[2]->Row(r);
                    for (int x = 0; x < im.width; ++x) {
                        merged[size_t(3 * x)] = src[x];
                        merged[size_t(3 * x + 1)] = g[x];
                        merged[size_t(3 * x + 2)] = b[x];
                    }
                    src = merged.data();
                }
                convertRow(im, src, out.scanLine(done + r));
            }
            reportRow(progress);
        }
        whitenRows(out, done + complete, done + rows);
        done += rows;
        if (progress.Aborted())
            break;
    }
    whitenRows(out, done, im.height);
}

// PackBits strips of one plane, unpacked a row at a time as their bytes come through
// the file window: 1-bit rows into the bitmap row itself, others into one row that is
// converted into the bitmap while it is still in the cache.
void readPackedRows(const TTiffFile& f, const Image& im, const Strips& st, QImage& out, TProgressRec& progress)
{
    FileWindow window(f, stripsEnd(st), im.lsbFirst);
    const bool direct = im.kind == kMono;
    std::vector<uint8_t> row(direct ? 0 : size_t(im.planeRowBytes));
    const int64_t rowBytes = im.planeRowBytes;
    eachStrip(im, st, out, progress, [&](int64_t strip, int y, int rows) {
        if (strip >= int64_t(st.offsets.size()))
            return 0;
        int64_t at = st.offsets[size_t(strip)];
        const int64_t end = at + st.have[size_t(strip)];
        const uint8_t* p = nullptr;
        int64_t n = window.Get(at, end, &p);
        PackBitsReader packed(p, n, at + n < end);
        for (int r = 0; r < rows; ++r) {
            uint8_t* d = out.scanLine(y + r);
            uint8_t* s = direct ? d : row.data();
            int64_t got = packed.Read(s, rowBytes);
            // A part holds at least one whole run, so each part is used at least in part.
            while (got < rowBytes && packed.More() && packed.Used() > 0) {
                at += packed.Used();
                if ((n = window.Get(at, end, &p)) == 0)
                    break;  // unreadable: the rest of the strip stays white
                packed.Feed(p, n, at + n < end);
                got += packed.Read(s + got, rowBytes - got);
            }
            if (got < rowBytes)
                return r;
            convertRow(im, s, d);
            reportRow(progress);
        }
        return rows;
    });
}

// The rows: uncompressed and PackBits rows of one plane a row at a time through the
// file window, all other forms strip by strip. Rows that do not come out whole are left
// white.
void readRows(const TTiffFile& f, const Image& im, const Strips& st, QImage& out, TProgressRec& progress)
{
    // Rows written past the caches are in memory before the bitmap, or its memory when a
    // row raises, is handed on.
    struct StreamedRows {
        bool used;
        ~StreamedRows()
        {
            if (used)
                StreamedRowsDone();
        }
    } streamed{im.streamRows};
    progress.val = 0;
    progress.per1 = 100.0 / im.height;
    if (st.planes == 1 && im.compression == tcNone)
        readPlainRows(f, im, st, out, progress);
    else if (st.planes == 1 && im.compression == tcPackBits)
        readPackedRows(f, im, st, out, progress);
    else
        readStripRows(f, im, st, out, progress);
}

// The tags beside the pixels.
struct PageTags {
    QString documentName, description, pageName;
    std::vector<uint32_t> page;  // PageNumber: the page, the page count
    int dpiX = 0, dpiY = 0, xPos = 0, yPos = 0;
};

// Read before anything is handed over, as they may still be refused.
PageTags readPageTags(const TTiffIfd& ifd)
{
    PageTags t;
    t.documentName = ifd.Text(ttDocumentName);
    t.description = ifd.Text(ttImageDescription);
    t.pageName = ifd.Text(ttPageName);
    t.page = ifd.Numbers(ttPageNumber, 2);
    const double factor = ifd.Number(ttResolutionUnit, truInch) == truCentimetre ? 2.54 : 1.0;
    auto clampInt = [](double v) { return int(std::clamp(v, -2e9, 2e9)); };
    t.dpiX = clampInt(ifd.Rational(ttXResolution, 0) * factor);
    t.dpiY = clampInt(ifd.Rational(ttYResolution, 0) * factor);
    t.xPos = clampInt(ifd.Rational(ttXPosition, 0) * factor);
    t.yPos = clampInt(ifd.Rational(ttYPosition, 0) * factor);
    return t;
}

// The parameters: what the image is and how it was stored.
void storeParameters(const Image& im, const PageTags& t, TIOParamsVals& params)
{
    params.BitsPerSample = im.bits;
    params.SamplesPerPixel = im.samples;
    params.Width = im.width;
    params.Height = im.height;
    switch (im.compression) {
    case tcNone: params.TiffCompression = tcpNone; break;
    case tcCcittRle: params.TiffCompression = tcpCcittRle; break;
    case tcCcittGroup3:
        params.TiffCompression = im.coding == TFaxCoding::Group3TwoD ? tcpGroup3TwoD : tcpGroup3OneD;
        break;
    case tcCcittGroup4: params.TiffCompression = tcpGroup4; break;
    case tcLzw: params.TiffCompression = tcpLzw; break;
    case tcPackBits: params.TiffCompression = tcpPackBits; break;
    default: break;
    }
    if (im.photometric <= tpYCbCr)
        params.TiffPhotometric = uint8_t(im.photometric);
    else if (im.photometric == tpCieLab)
        params.TiffPhotometric = kTiffParamCieLab;
    params.TiffPlanarConfig = int32_t(im.planar);
    params.TiffDocumentName = t.documentName;
    params.TiffImageDescription = t.description;
    params.TiffPageName = t.pageName;
    // The tag's values are SHORT; a forged LONG is held to what a save can write back.
    params.TiffPageNumber = t.page.size() > 0 ? int32_t(std::min<uint32_t>(t.page[0], 65535)) : 0;
    params.TiffPageCount = t.page.size() > 1 ? int32_t(std::min<uint32_t>(t.page[1], 65535)) : 0;
    params.FreeColorMap();
    if (!im.colorMap.empty())
        params.SetColorMap(im.colorMap.data(), int(im.colorMap.size()));
    params.DpiX = t.dpiX > 0 ? t.dpiX : ScreenDpiX();
    params.DpiY = t.dpiY > 0 ? t.dpiY : ScreenDpiY();
    params.TiffXPos = t.xPos;
    params.TiffYPos = t.yPos;
}

// What the page is and where its strips lie, with every check of its sizes made.
Strips describePage(const TTiffFile& f, const TTiffIfd& ifd, const TIOParamsVals& params, Image& im)
{
    im.bigEndian = f.BigEndian;
    describeImage(ifd, params, im);
    readPalette(ifd, im);
    return locateStrips(f, ifd, im);
}

}  // namespace

int64_t TIFFPageBytes(TStream& stream, const TTiffPages& pages, int index, const TIOParamsVals& params)
{
    if (index < 0 || index >= int(pages.Offsets.size()))
        return 0;
    TTiffFile f;
    OpenTiff(stream, f);
    const TTiffIfd ifd(f, pages.Offsets[size_t(index)]);
    Image im;
    describePage(f, ifd, params, im);
    return bitmapBytes(im);
}

TTiffPages WalkTIFFPages(TStream& stream)
{
    TTiffFile f;
    const uint32_t first = OpenTiff(stream, f);
    TTiffPages pages;
    for (const TIfdLink& link : WalkIfdChain(f, first, 4))
        pages.Offsets.push_back(link.Offset);
    // A first directory past the end is what a file cut short looks like (most writers
    // put the directory last): no image to show, as for any other unreadable file.
    if (pages.Offsets.empty())
        fail("TIFF nicht erkannt", "unrecognized TIFF");
    return pages;
}

int GetTIFFStreamImageCount(TStream& stream) { return int(WalkTIFFPages(stream).Offsets.size()); }

int ReadTIFFPage(TStream& stream, const TTiffPages& pages, int index, TBitmap& bitmap, TIOParamsVals& params,
                 TProgressRec& progress)
{
    const int count = int(pages.Offsets.size());
    if (index < 0 || index >= count)
        return count;
    TTiffFile f;
    OpenTiff(stream, f);
    const TTiffIfd ifd(f, pages.Offsets[size_t(index)]);
    Image im;
    const Strips strips = describePage(f, ifd, params, im);
    QImage out = allocateBitmap(im);
    readRows(f, im, strips, out, progress);
    const PageTags tags = readPageTags(ifd);
    storeParameters(im, tags, params);
    bitmap.SetImage(out);
    return count;
}

int ReadTIFFStream(TStream& stream, TBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress)
{
    const int64_t start = stream.Position();
    const TTiffPages pages = WalkTIFFPages(stream);
    stream.SetPosition(start);
    return ReadTIFFPage(stream, pages, params.TiffImageIndex, bitmap, params, progress);
}

// Filtered two-pass resampling and the area-averaging stretch.
#include "imaging/proc/resample.h"
#include "imaging/proc/resample_buffers.h"
#include "platform/core/exceptions.h"
#include "platform/core/parallel_for.h"
#include "platform/core/reason_text.h"
#include "platform/core/rounding.h"
#include "platform/graphics/row_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <new>
#include <utility>
#include <vector>

namespace {

double triangleFilter(double t)
{
    t = std::fabs(t);
    return t < 1.0 ? 1.0 - t : 0.0;
}

double hermiteFilter(double t)
{
    const double a = std::fabs(t);
    return a < 1.0 ? (2.0 * a - 3.0) * t * t + 1.0 : 0.0;
}

double bellFilter(double t)
{
    const double a = std::fabs(t);
    if (a < 0.5)
        return 0.75 - t * t;
    if (a < 1.5) {
        const double d = a - 1.5;
        return 0.5 * d * d;
    }
    return 0.0;
}

double bsplineFilter(double t)
{
    const double a = std::fabs(t);
    if (a < 1.0)
        return 0.5 * a * a * a - t * t + 2.0 / 3.0;
    if (a < 2.0) {
        const double d = 2.0 - a;
        return d * d * d / 6.0;
    }
    return 0.0;
}

double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    x *= M_PI;
    return std::sin(x) / x;
}

double lanczos3Filter(double t) { return std::fabs(t) < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0; }

double mitchellFilter(double t)
{
    const double a = std::fabs(t);
    if (a < 1.0)
        return (7.0 * a * a * a - 12.0 * t * t + 16.0 / 3.0) / 6.0;
    if (a < 2.0)
        return (-7.0 / 3.0 * a * a * a + 12.0 * t * t - 20.0 * a + 32.0 / 3.0) / 6.0;
    return 0.0;
}

inline void report(TObject* sender, const TProgressEvent& progress, double done, double total)
{
    if (progress)
        progress(sender, Trunc(done * 100.0 / (total + 0.5)));
}

// Contributor lists, flattened: list i holds entries start[i] … start[i+1]−1.
struct TContributors {
    std::vector<int> start;
    std::vector<int> pixel;
    std::vector<double> weight;
    int Count(int i) const { return start[size_t(i) + 1] - start[size_t(i)]; }
};

inline int mirrorIndex(int j, int size)
{
    if (j < 0)
        j = -j;
    else if (j >= size)
        j = 2 * size - 1 - j;
    // A source narrower than the filter reaches past the mirror as well.
    return std::clamp(j, 0, size - 1);
}

// The lists of outputs first … last − 1, list 0 being that of `first`.
TContributors buildContributors(int dstSize, int srcSize, TResampleFilter filter, int first, int last)
{
    const TResampleFilterEntry& f = ResampleFilterTable[filter];
    const double scale = double(dstSize) / double(srcSize);
    TContributors c;
    c.start.reserve(size_t(last - first) + 1);
    c.start.push_back(0);
    for (int i = first; i < last; ++i) {
        const double center = i / scale;
        if (scale >= 1.0) {
            const double width = f.Support;
            const int lo = int(std::floor(center - width)), hi = int(std::ceil(center + width));
            for (int j = lo; j <= hi; ++j) {
                const double w = f.Filter(center - j);
                if (w != 0.0) {
                    c.pixel.push_back(mirrorIndex(j, srcSize));
                    c.weight.push_back(w);
                }
            }
        } else {
            const double width = f.Support / scale;
            const double fscale = 1.0 / scale;
            const int lo = int(std::floor(center - width)), hi = int(std::ceil(center + width));
            for (int j = lo; j <= hi; ++j) {
                const double w = f.Filter((center - j) / fscale) / fscale;
                if (w != 0.0) {
                    c.pixel.push_back(mirrorIndex(j, srcSize));
                    c.weight.push_back(w);
                }
            }
        }
        c.start.push_back(int(c.pixel.size()));
    }
    return c;
}

// A side shrunk thousands of times (a picture of 1 × 4 194 304 pixels made a thumbnail)
// has lists as long as the side for every output: they are built and used a part of the
// outputs at a time, each part's lists within this many entries. The sums are the same.
constexpr double kMaxPartTaps = double(1 << 18);

int outputsPerPart(int dstSize, int srcSize, TResampleFilter filter)
{
    const double scale = double(dstSize) / double(srcSize);
    const double taps = 2 * ResampleFilterTable[filter].Support / std::min(scale, 1.0) + 3;
    return int(std::clamp(kMaxPartTaps / taps, 1.0, double(dstSize)));
}

// Round to nearest, halves to even, for 0 … 255: adding 1.5 · 2^52 leaves no fraction
// bits, so the sum is rounded by the hardware in its default mode (what nearbyint
// does, without a library call per pixel).
inline uint8_t toByte(double v)
{
    if (v > 255.0)
        return 255;
    if (v < 0.0)
        return 0;
    constexpr double kMagic = 6755399441055744.0;
    const double t = v + kMagic;
    return uint8_t(int(t - kMagic));
}

// The intermediate image between the passes: rounded bytes held as floats (exact),
// so that the second pass does not convert every byte once per contributor. Its memory
// is kept for the thread's next resample up to kSpareFloats: thumbnails made one after
// another would otherwise have it mapped and cleared anew each time. A resample started
// while one runs (events run by its progress) finds the spare taken and gets its own.
struct TPlaneSpare {
    std::unique_ptr<float[]> data;
    size_t size = 0;
};
thread_local TPlaneSpare t_planeSpare;

struct TPlane {
    static constexpr size_t kSpareFloats = size_t(1) << 20;
    TPlaneSpare& spare = t_planeSpare;
    int width = 0, height = 0;
    std::unique_ptr<float[]> data;
    size_t size = 0;
    // Every element is written by the first pass before the second reads it.
    TPlane(int w, int h) : width(w), height(h), size(size_t(w) * size_t(h) * 3)
    {
        if (spare.data && spare.size >= size) {
            data = std::move(spare.data);
            size = spare.size;
            return;
        }
        data.reset(new (std::nothrow) float[size]);
        if (!data)
            throw EOutOfMemory(ReasonText("Nicht genug Speicher für einen Puffer von %1 × %2 zum Neuberechnen",
                                          "Out of memory for a %1 × %2 resampling buffer")
                                   .arg(w)
                                   .arg(h));
        AdviseLargePages(data.get(), size * sizeof(float));
    }
    ~TPlane()
    {
        if (size <= kSpareFloats && (!spare.data || spare.size < size)) {
            spare.data = std::move(data);
            spare.size = size;
        }
    }
    TPlane(const TPlane&) = delete;
    TPlane& operator=(const TPlane&) = delete;
    float* Row(int y) { return data.get() + size_t(y) * size_t(width) * 3; }
    const float* Row(int y) const { return data.get() + size_t(y) * size_t(width) * 3; }
    TRowsOf<float> Rows() { return {data.get(), ptrdiff_t(width) * 3}; }
    TRowsOf<const float> Rows() const { return {data.get(), ptrdiff_t(width) * 3}; }
};

#if defined(__x86_64__) && defined(__GNUC__)
// AVX versions of the two inner loops, chosen at run time. They do the very same
// multiplications and additions per channel (no fused multiply-add), four lanes
// at a time, so the results are bit for bit those of the plain loops.
// Blue, green and red of a pixel of a byte row as doubles (the fourth lane holds the next
// byte and is never stored): exactly the values of the plain loops' float row.
__attribute__((target("avx"))) inline __m256d addTapAvx(__m256d acc, const uint8_t* row, const TContributors& c, int k)
{
    int32_t bytes;
    std::memcpy(&bytes, row + 3 * c.pixel[size_t(k)], 4);
    const __m256d p = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
    return _mm256_add_pd(acc, _mm256_mul_pd(_mm256_set1_pd(c.weight[size_t(k)]), p));
}
// Adds the taps from k to e and stores the pixel.
template <class Out>
__attribute__((target("avx"))) inline void finishPixelAvx(__m256d acc, const uint8_t* row, const TContributors& c,
                                                          int k, int e, Out* d)
{
    for (; k < e; ++k)
        acc = addTapAvx(acc, row, c, k);
    double out[4];
    _mm256_storeu_pd(out, acc);
    d[0] = toByte(out[0]);
    d[1] = toByte(out[1]);
    d[2] = toByte(out[2]);
}

// The tap lists of output pixels i … i + 3, and how many taps all four have.
inline int fourLists(const TContributors& c, int i, int k[4], int e[4])
{
    for (int j = 0; j < 4; ++j) {
        k[j] = c.start[size_t(i + j)];
        e[j] = c.start[size_t(i + j) + 1];
    }
    return std::min(std::min(e[0] - k[0], e[1] - k[1]), std::min(e[2] - k[2], e[3] - k[3]));
}

// row: the source row's bytes with one more after them. Four output pixels are summed
// side by side, each over its own list in its own order: the same bits as one at a time,
// without waiting on each addition before the next.
template <class Out>
__attribute__((target("avx"))) void horizontalRowAvx(const uint8_t* row, const TContributors& c, int dw, Out* d)
{
    int i = 0;
    for (; i + 4 <= dw; i += 4) {
        int k[4], e[4];
        const int common = fourLists(c, i, k, e);
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        for (int t = 0; t < common; ++t) {
            a0 = addTapAvx(a0, row, c, k[0] + t);
            a1 = addTapAvx(a1, row, c, k[1] + t);
            a2 = addTapAvx(a2, row, c, k[2] + t);
            a3 = addTapAvx(a3, row, c, k[3] + t);
        }
        finishPixelAvx(a0, row, c, k[0] + common, e[0], d + 3 * i);
        finishPixelAvx(a1, row, c, k[1] + common, e[1], d + 3 * (i + 1));
        finishPixelAvx(a2, row, c, k[2] + common, e[2], d + 3 * (i + 2));
        finishPixelAvx(a3, row, c, k[3] + common, e[3], d + 3 * (i + 3));
    }
    for (; i < dw; ++i)
        finishPixelAvx(_mm256_setzero_pd(), row, c, c.start[size_t(i)], c.start[size_t(i) + 1], d + 3 * i);
}

// Two source rows at once, each in one half of the register: the rows share every
// index and weight, so each tap's loads and broadcast serve two pixels. Lane for lane the
// same operations in the same order as above, so the same bits.
// GCC 12 takes the undefined upper lanes inside _mm512_cvtepi32_pd for a use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx2,avx512f"))) inline __m512d addTapPairAvx512(__m512d acc, const uint8_t* a, const uint8_t* b,
                                                                        const TContributors& c, int k)
{
    const size_t at = 3 * size_t(c.pixel[size_t(k)]);
    uint32_t first, second;
    std::memcpy(&first, a + at, 4);
    std::memcpy(&second, b + at, 4);
    const __m128i bytes = _mm_cvtsi64_si128(int64_t(uint64_t(first) | (uint64_t(second) << 32)));
    const __m512d p = _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(bytes));
    return _mm512_add_pd(acc, _mm512_mul_pd(_mm512_set1_pd(c.weight[size_t(k)]), p));
}

template <class Out>
__attribute__((target("avx2,avx512f"))) inline void finishPixelPairAvx512(__m512d acc, const uint8_t* a,
                                                                          const uint8_t* b, const TContributors& c,
                                                                          int k, int e, Out* da, Out* db)
{
    for (; k < e; ++k)
        acc = addTapPairAvx512(acc, a, b, c, k);
    double out[8];
    _mm512_storeu_pd(out, acc);
    for (int ch = 0; ch < 3; ++ch) {
        da[ch] = toByte(out[ch]);
        db[ch] = toByte(out[4 + ch]);
    }
}

// a, b: two source rows' bytes, each with one more after them.
template <class Out>
__attribute__((target("avx2,avx512f"))) void horizontalRowPairAvx512(const uint8_t* a, const uint8_t* b,
                                                                     const TContributors& c, int dw, Out* da, Out* db)
{
    int i = 0;
    for (; i + 4 <= dw; i += 4) {
        int k[4], e[4];
        const int common = fourLists(c, i, k, e);
        __m512d a0 = _mm512_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        for (int t = 0; t < common; ++t) {
            a0 = addTapPairAvx512(a0, a, b, c, k[0] + t);
            a1 = addTapPairAvx512(a1, a, b, c, k[1] + t);
            a2 = addTapPairAvx512(a2, a, b, c, k[2] + t);
            a3 = addTapPairAvx512(a3, a, b, c, k[3] + t);
        }
        finishPixelPairAvx512(a0, a, b, c, k[0] + common, e[0], da + 3 * i, db + 3 * i);
        finishPixelPairAvx512(a1, a, b, c, k[1] + common, e[1], da + 3 * (i + 1), db + 3 * (i + 1));
        finishPixelPairAvx512(a2, a, b, c, k[2] + common, e[2], da + 3 * (i + 2), db + 3 * (i + 2));
        finishPixelPairAvx512(a3, a, b, c, k[3] + common, e[3], da + 3 * (i + 3), db + 3 * (i + 3));
    }
    for (; i < dw; ++i)
        finishPixelPairAvx512(_mm512_setzero_pd(), a, b, c, c.start[size_t(i)], c.start[size_t(i) + 1], da + 3 * i,
                              db + 3 * i);
}

#pragma GCC diagnostic pop

__attribute__((target("avx"))) void accumulateRowAvx(double* a, const float* s, double w, int n)
{
    const __m256d wv = _mm256_set1_pd(w);
    int x = 0;
    for (; x + 4 <= n; x += 4)
        _mm256_storeu_pd(a + x, _mm256_add_pd(_mm256_loadu_pd(a + x),
                                              _mm256_mul_pd(wv, _mm256_cvtps_pd(_mm_loadu_ps(s + x)))));
    for (; x < n; ++x)
        a[x] += w * double(s[x]);
}

// The same for a row of bytes.
__attribute__((target("avx"))) void accumulateRowAvx(double* a, const uint8_t* s, double w, int n)
{
    const __m256d wv = _mm256_set1_pd(w);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        int32_t bytes;
        std::memcpy(&bytes, s + x, 4);
        const __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
        _mm256_storeu_pd(a + x, _mm256_add_pd(_mm256_loadu_pd(a + x), _mm256_mul_pd(wv, v)));
    }
    for (; x < n; ++x)
        a[x] += w * double(s[x]);
}

const bool kHaveAvx = __builtin_cpu_supports("avx");
const bool kHaveAvx512 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
#else
constexpr bool kHaveAvx = false;
constexpr bool kHaveAvx512 = false;
template <class Out> inline void horizontalRowAvx(const uint8_t*, const TContributors&, int, Out*) {}
template <class Out>
inline void horizontalRowPairAvx512(const uint8_t*, const uint8_t*, const TContributors&, int, Out*, Out*)
{}
inline void accumulateRowAvx(double*, const float*, double, int) {}
inline void accumulateRowAvx(double*, const uint8_t*, double, int) {}
#endif

// The passes' pictures: rows of three channels, bytes or (between the passes) floats.
template <class T> using TRows = TRowsOf<T>;

// Rows of src (sw × sh) into rows of mid (dw wide) through the column lists, a part of
// the columns at a time. Each channel's sum is w·v added in list order in double
// precision; the SSE2 path does the same operations two channels at a time, so both
// paths give the same bits. Progress runs from `done` by the rows finished.
template <class Out>
void horizontalPass(TRows<const uint8_t> srcRows, int sw, int sh, TRows<Out> mid, int dw, TResampleFilter filter,
                    TObject* sender, const TProgressEvent& progress, double done, double total)
{
    const int part = outputsPerPart(dw, sw, filter);
    const int parts = (dw + part - 1) / part;
    for (int p = 0; p < parts; ++p) {
        const int first = p * part, n = std::min(dw, first + part) - first;
        const TContributors c = buildContributors(dw, sw, filter, first, first + n);
        ParallelRows(
            sh, int64_t(std::max(sw, n)) * sh,
            [&](int y0, int y1) {
                std::vector<float> row(kHaveAvx ? 0 : size_t(sw) * 4 + 4);
                const size_t rowBytes = size_t(sw) * 3;
                std::vector<uint8_t> bytes(kHaveAvx ? 2 * (rowBytes + 1) : 0);
                for (int y = y0; y < y1; ++y) {
                    const uint8_t* s = srcRows[y];
                    Out* d = mid[y] + 3 * first;
                    if (kHaveAvx512 && y + 1 < y1) {
                        uint8_t* second = bytes.data() + rowBytes + 1;
                        std::memcpy(bytes.data(), s, rowBytes);
                        std::memcpy(second, srcRows[y + 1], rowBytes);
                        horizontalRowPairAvx512(bytes.data(), second, c, n, d, mid[y + 1] + 3 * first);
                        ++y;
                        continue;
                    }
                    if (kHaveAvx) {
                        // A copy, so that the last pixel's four-byte load stays inside.
                        std::memcpy(bytes.data(), s, size_t(sw) * 3);
                        horizontalRowAvx(bytes.data(), c, n, d);
                        continue;
                    }
                    for (int x = 0; x < sw; ++x) {
                        row[4 * size_t(x)] = s[3 * x];
                        row[4 * size_t(x) + 1] = s[3 * x + 1];
                        row[4 * size_t(x) + 2] = s[3 * x + 2];
                        row[4 * size_t(x) + 3] = 0;
                    }
                    for (int i = 0; i < n; ++i) {
                        const int e = c.start[size_t(i) + 1];
#ifdef __SSE2__
                        __m128d bg = _mm_setzero_pd(), r0 = _mm_setzero_pd();
                        for (int k = c.start[size_t(i)]; k < e; ++k) {
                            const __m128 px = _mm_loadu_ps(row.data() + 4 * c.pixel[size_t(k)]);
                            const __m128d w = _mm_set1_pd(c.weight[size_t(k)]);
                            bg = _mm_add_pd(bg, _mm_mul_pd(w, _mm_cvtps_pd(px)));
                            r0 = _mm_add_pd(r0, _mm_mul_pd(w, _mm_cvtps_pd(_mm_movehl_ps(px, px))));
                        }
                        double out[4];
                        _mm_storeu_pd(out, bg);
                        _mm_storeu_pd(out + 2, r0);
                        const double b = out[0], g = out[1], r = out[2];
#else
                        double b = 0, g = 0, r = 0;
                        for (int k = c.start[size_t(i)]; k < e; ++k) {
                            const float* px = row.data() + 4 * c.pixel[size_t(k)];
                            const double w = c.weight[size_t(k)];
                            b += w * double(px[0]);
                            g += w * double(px[1]);
                            r += w * double(px[2]);
                        }
#endif
                        d[3 * i] = toByte(b);
                        d[3 * i + 1] = toByte(g);
                        d[3 * i + 2] = toByte(r);
                    }
                }
            },
            [&](int rows) { report(sender, progress, done + (double(p) * sh + rows) / parts, total); });
    }
}

// Columns of mid (dw × sh) into the dh rows of dst through the row lists, a part of the
// rows at a time. Worked row by row: every pixel's sum still runs over its list in
// order, so the result is that of a column walk.
template <class In>
void verticalPass(TRows<const In> mid, int sh, TRows<uint8_t> dstRows, int dw, int dh, TResampleFilter filter,
                  TObject* sender, const TProgressEvent& progress, double done, double total)
{
    const int n = 3 * dw;
    const int part = outputsPerPart(dh, sh, filter);
    for (int first = 0; first < dh; first += part) {
        const int rows = std::min(dh, first + part) - first;
        const TContributors c = buildContributors(dh, sh, filter, first, first + rows);
        ParallelRows(
            rows, int64_t(dw) * std::max(rows, sh),
            [&](int y0, int y1) {
                std::vector<double> acc(static_cast<size_t>(n));
                for (int y = y0; y < y1; ++y) {
                    std::fill(acc.begin(), acc.end(), 0.0);
                    const int e = c.start[size_t(y) + 1];
                    for (int k = c.start[size_t(y)]; k < e; ++k) {
                        const In* s = mid[c.pixel[size_t(k)]];
                        const double w = c.weight[size_t(k)];
                        double* a = acc.data();
                        if (kHaveAvx)
                            accumulateRowAvx(a, s, w, n);
                        else
                            for (int x = 0; x < n; ++x)
                                a[x] += w * double(s[x]);
                    }
                    uint8_t* d = dstRows[first + y];
                    for (int x = 0; x < n; ++x)
                        d[x] = toByte(acc[size_t(x)]);
                }
            },
            [&](int finished) { report(sender, progress, done + double(first + finished) * dw / dh, total); });
    }
}

const TBitmap& as24(const TBitmap& bmp, TBitmap& holder)
{
    if (bmp.PixelFormat() == pf24bit)
        return bmp;
    holder = bmp;
    holder.SetPixelFormat(pf24bit);
    return holder;
}

// Integer area weights of one axis: destination cell i covers [i·s, (i+1)·s) in
// units of 1/d source pixels, source pixel j covers [j·d, (j+1)·d). Cell i takes the
// pixels First(i) … End(i) − 1, each with a weight above 0; they are computed, not
// listed, so that a side of millions of pixels costs no table.
struct TAreaAxis {
    int64_t d, s;
    TAreaAxis(int dstSize, int srcSize) : d(dstSize), s(srcSize) {}
    int First(int i) const { return int(i * s / d); }
    int End(int i) const { return int(std::min(s, ((i + 1) * s + d - 1) / d)); }
    int64_t Weight(int i, int j) const { return std::min((i + 1) * s, (j + 1) * d) - std::max(i * s, j * d); }
};

// 24-bit area averaging along rows into the intermediate (same height).
void areaHorizontal(const TBitmap& src, TPlane& mid)
{
    const int sw = src.Width(), dw = mid.width;
    const TAreaAxis a(dw, sw);
    const auto srcRows = RowsOf(src);
    ParallelRows(src.Height(), int64_t(std::max(sw, dw)) * src.Height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = srcRows[y];
            float* d = mid.Row(y);
            for (int i = 0; i < dw; ++i) {
                int64_t b = 0, g = 0, r = 0;
                for (int k = a.First(i), e = a.End(i); k < e; ++k) {
                    const uint8_t* p = s + 3 * k;
                    const int64_t w = a.Weight(i, k);
                    b += w * p[0];
                    g += w * p[1];
                    r += w * p[2];
                }
                d[3 * i] = float((b + sw / 2) / sw);
                d[3 * i + 1] = float((g + sw / 2) / sw);
                d[3 * i + 2] = float((r + sw / 2) / sw);
            }
        }
    });
}

void areaVertical(const TPlane& mid, TBitmap& dst)
{
    const int sh = mid.height, dh = dst.Height(), n = 3 * dst.Width();
    const TAreaAxis a(dh, sh);
    const auto dstRows = RowsOf(dst);
    ParallelRows(dh, int64_t(dst.Width()) * std::max(dh, sh), [&](int y0, int y1) {
        std::vector<int64_t> acc(static_cast<size_t>(n));
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            for (int k = a.First(y), e = a.End(y); k < e; ++k) {
                const float* s = mid.Row(k);
                const int64_t w = a.Weight(y, k);
                for (int x = 0; x < n; ++x)
                    acc[size_t(x)] += w * int64_t(s[x]);
            }
            uint8_t* d = dstRows[y];
            for (int x = 0; x < n; ++x)
                d[x] = uint8_t((acc[size_t(x)] + sh / 2) / sh);
        }
    });
}

// Both axes at once, rounding only at the end: each destination pixel is the
// exact area mean of what it covers. Row sums of one source row are kept while
// consecutive destination rows share it.
void areaStretch(const TBitmap& src, TBitmap& dst)
{
    const int sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
    const TAreaAxis ax(dw, sw), ay(dh, sh);
    const size_t n = size_t(dw) * 3;
    const int64_t area = int64_t(sw) * sh;
    const auto srcRows = RowsOf(src);
    const auto dstRows = RowsOf(dst);
    ParallelRows(dh, int64_t(std::max(dw, sw)) * std::max(dh, sh), [&](int y0, int y1) {
        std::vector<int64_t> rowSum(n), acc(n);
        int cached = -1;
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            for (int sy = ay.First(y), ey = ay.End(y); sy < ey; ++sy) {
                if (sy != cached) {
                    const uint8_t* s = srcRows[sy];
                    for (int i = 0; i < dw; ++i) {
                        int64_t b = 0, g = 0, r = 0;
                        for (int m = ax.First(i), e = ax.End(i); m < e; ++m) {
                            const uint8_t* p = s + 3 * m;
                            const int64_t w = ax.Weight(i, m);
                            b += w * p[0];
                            g += w * p[1];
                            r += w * p[2];
                        }
                        rowSum[3 * size_t(i)] = b;
                        rowSum[3 * size_t(i) + 1] = g;
                        rowSum[3 * size_t(i) + 2] = r;
                    }
                    cached = sy;
                }
                const int64_t w = ay.Weight(y, sy);
                for (size_t x = 0; x < n; ++x)
                    acc[x] += w * rowSum[x];
            }
            uint8_t* d = dstRows[y];
            for (size_t x = 0; x < n; ++x)
                d[x] = uint8_t((acc[x] + area / 2) / area);
        }
    });
}

// Set bits [from, to) of a row whose leftmost pixel is the top bit: whole bytes are
// counted eight at a time, so a row costs in step with its bytes, not its pixels.
int64_t countOnes(const uint8_t* row, int64_t from, int64_t to)
{
    if (from >= to)
        return 0;
    int64_t b0 = from >> 3;
    const int64_t b1 = (to - 1) >> 3;
    const auto head = uint8_t(0xFF >> (from & 7)), tail = uint8_t(0xFF << (7 - ((to - 1) & 7)));
    if (b0 == b1)
        return __builtin_popcount(unsigned(row[b0] & head & tail));
    int64_t n = __builtin_popcount(unsigned(row[b0++] & head)) + __builtin_popcount(unsigned(row[b1] & tail));
    for (; b0 + 8 <= b1; b0 += 8) {
        uint64_t word;
        std::memcpy(&word, row + b0, sizeof word);
        n += __builtin_popcountll(word);
    }
    for (; b0 < b1; ++b0)
        n += __builtin_popcount(row[b0]);
    return n;
}

// The area-weighted white of one 1-bit source row in each destination column. Pixels
// wholly inside a column all weigh the destination size, so they are counted as a run;
// only the two at its ends are weighed apart.
void monoRowWhite(const uint8_t* s, const TAreaAxis& ax, int64_t fullWeight, std::vector<int64_t>& white)
{
    const auto bit = [s](int x) { return (s[x >> 3] >> (7 - (x & 7))) & 1; };
    for (size_t i = 0; i < white.size(); ++i) {
        const int x0 = ax.First(int(i)), x1 = ax.End(int(i)) - 1;
        if (x1 < x0) {
            white[i] = 0;
            continue;
        }
        int64_t w = ax.Weight(int(i), x0) * bit(x0);
        if (x1 > x0)
            w += ax.Weight(int(i), x1) * bit(x1) + fullWeight * countOnes(s, x0 + 1, x1);
        white[i] = w;
    }
}

// The white of each destination pixel, in units of the source area (sw·sh·full). A
// source row equal to the one before reuses its column sums: the rows of a fax page are
// mostly repeats, so such a page costs a comparison a row.
template <class Out> void monoAreaSums(const TBitmap& src, int dw, int dh, Out out)
{
    const int sw = src.Width(), sh = src.Height();
    const size_t rowBytes = size_t(sw + 7) / 8;
    const TAreaAxis ax(dw, sw), ay(dh, sh);
    std::vector<int64_t> acc(static_cast<size_t>(dw)), white(static_cast<size_t>(dw));
    const uint8_t* summed = nullptr;  // the row `white` holds
    for (int y = 0; y < dh; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int k = ay.First(y), e = ay.End(y); k < e; ++k) {
            const uint8_t* row = src.ScanLine(k);
            if (!summed || (row != summed && std::memcmp(row, summed, rowBytes) != 0))
                monoRowWhite(row, ax, dw, white);
            summed = row;
            const int64_t rowWeight = ay.Weight(y, k);
            for (size_t i = 0; i < acc.size(); ++i)
                acc[i] += white[i] * rowWeight;
        }
        out(y, acc);
    }
}

void majorityStretch(const TBitmap& src, TBitmap& dst)
{
    const int dw = dst.Width();
    const int64_t area = int64_t(src.Width()) * src.Height();
    monoAreaSums(src, dw, dst.Height(), [&](int y, const std::vector<int64_t>& acc) {
        uint8_t* d = dst.ScanLine(y);
        std::memset(d, 0, size_t(dst.BytesPerLine()));
        for (int i = 0; i < dw; ++i)
            if (2 * acc[size_t(i)] >= area)
                d[i >> 3] |= uint8_t(0x80 >> (i & 7));
    });
}

}  // namespace

const TResampleFilterEntry ResampleFilterTable[7] = {
    {nullptr, 0.0},       {triangleFilter, 1.0}, {hermiteFilter, 1.0},  {bellFilter, 1.5},
    {bsplineFilter, 2.0}, {lanczos3Filter, 3.0}, {mitchellFilter, 2.0},
};

TBitmap ResampledBitmap(const TBitmap& source, int dw, int dh, TResampleFilter filter, TObject* sender,
                        const TProgressEvent& progress)
{
    if (source.Empty() || filter <= rfNone || filter > rfMitchell || dw <= 0 || dh <= 0)
        return TBitmap();
    TBitmap holder;
    const TBitmap& src = as24(source, holder);
    const int sw = src.Width(), sh = src.Height();
    const double total = dw + sh;
    TBitmap out;
    out.SetImage(NewImage24(dw, dh));
    const auto srcRows = RowsOf(src);
    const auto dstRows = RowsOf(out);
    // The picture between the passes (dw × sh) holds floats while those take no more
    // than the source and the result, or 16 MiB; else the same values as bytes. Only
    // where even those would outgrow twice the pictures and 16 MiB (a side enlarged
    // while the other shrinks much more) do the rows go first, into sw × dh: that
    // result differs in its rounding.
    const double pictures = 3.0 * (double(sw) * sh + double(dw) * dh);
    const double planeBytes = 3.0 * dw * sh;
    constexpr double kSmallPlane = double(16 << 20);
    if (planeBytes * sizeof(float) <= std::max(pictures, kSmallPlane)) {
        TPlane work(dw, sh);
        horizontalPass(srcRows, sw, sh, work.Rows(), dw, filter, sender, progress, 0, total);
        verticalPass(std::as_const(work).Rows(), sh, dstRows, dw, dh, filter, sender, progress, sh, total);
    } else if (planeBytes <= std::max(2 * pictures, kSmallPlane)) {
        QImage work = NewImage24(dw, sh);
        const TRowsOf<uint8_t> rows{work.bits(), work.bytesPerLine()};
        horizontalPass(srcRows, sw, sh, rows, dw, filter, sender, progress, 0, total);
        verticalPass(TRowsOf<const uint8_t>{rows.base, rows.stride}, sh, dstRows, dw, dh, filter, sender, progress, sh,
                     total);
    } else {
        QImage work = NewImage24(sw, dh);
        const TRowsOf<uint8_t> rows{work.bits(), work.bytesPerLine()};
        const double steps = double(sw) + dh;
        verticalPass(srcRows, sh, rows, sw, dh, filter, sender, progress, 0, steps);
        horizontalPass(TRowsOf<const uint8_t>{rows.base, rows.stride}, sw, dh, dstRows, dw, filter, sender, progress,
                       sw, steps);
    }
    return out;
}

void ResampleBitmap(const TBitmap& source, TBitmap& destination, TResampleFilter filter, TObject* sender,
                    const TProgressEvent& progress)
{
    TBitmap out = ResampledBitmap(source, destination.Width(), destination.Height(), filter, sender, progress);
    if (!out.Empty())
        destination.Assign(out);
}

void ZoomResample(const TBitmap& source, TBitmap& destination, TResampleFilter filter, TObject* sender,
                  const TProgressEvent& progress)
{
    const int dw = destination.Width(), dh = destination.Height();
    if (source.Empty() || dw <= 0 || dh <= 0)
        return;
    TBitmap holder;
    const TBitmap& src = as24(source, holder);
    const int sw = src.Width(), sh = src.Height();
    const bool filtered = filter > rfNone && filter <= rfMitchell;
    const double total = dw + sh;

    TPlane work(dw, sh);
    if (filtered && dw >= sw)
        horizontalPass(RowsOf(src), sw, sh, work.Rows(), dw, filter, sender, progress, 0, total);
    else {
        areaHorizontal(src, work);
        report(sender, progress, sh, total);
    }
    TBitmap out(dw, dh, pf24bit);
    if (filtered && dh >= sh)
        verticalPass(std::as_const(work).Rows(), sh, RowsOf(out), dw, dh, filter, sender, progress, sh, total);
    else {
        areaVertical(work, out);
        report(sender, progress, total, total);
    }
    destination.Assign(out);
}

TBitmap ZoomResample(const TBitmap& source, int width, int height, TResampleFilter filter)
{
    if (width <= 0 || height <= 0)
        return TBitmap();
    TBitmap out(width, height, pf24bit);
    ZoomResample(source, out, filter);
    return out;
}

void HalftoneStretch(const TBitmap& source, TBitmap& destination)
{
    const int dw = destination.Width(), dh = destination.Height();
    if (source.Empty() || dw <= 0 || dh <= 0)
        return;
    if (source.PixelFormat() == pf1bit) {
        TBitmap out(dw, dh, pf1bit);
        majorityStretch(source, out);
        destination.Assign(out);
        return;
    }
    TBitmap holder;
    const TBitmap& src = as24(source, holder);
    TBitmap out(dw, dh, pf24bit);
    areaStretch(src, out);
    destination.Assign(out);
}

TBitmap MonoAreaGrey(const TBitmap& source, int width, int height)
{
    if (source.Empty() || source.PixelFormat() != pf1bit || width <= 0 || height <= 0)
        return TBitmap();
    TBitmap out(width, height, pf24bit);
    const int64_t area = int64_t(source.Width()) * source.Height();
    monoAreaSums(source, width, height, [&](int y, const std::vector<int64_t>& acc) {
        uint8_t* d = out.ScanLine(y);
        for (int i = 0; i < width; ++i)
            d[3 * i] = d[3 * i + 1] = d[3 * i + 2] = uint8_t((acc[size_t(i)] * 255 + area / 2) / area);
    });
    return out;
}

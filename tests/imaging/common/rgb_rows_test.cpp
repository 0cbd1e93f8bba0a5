// Red and blue exchanged in rows of every length, into another row and in place, as
// the plain per-pixel rule has it; and written past the caches into rows that start at
// every offset from a 16-byte boundary.

#include "imaging/common/rgb_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

TEST(RgbRows, SwapMatchesThePixelRuleInPlaceAndCopied)
{
    for (int n = 0; n <= 100; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> row(size_t(3 * n + 1));
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 37 + n);
        std::vector<uint8_t> want = row;  // the byte behind the row stays as it is
        for (int x = 0; x < n; ++x)
            std::swap(want[size_t(3 * x)], want[size_t(3 * x + 2)]);
        std::vector<uint8_t> copy(row.size(), row.back());
        SwapRedBlue(row.data(), copy.data(), n);
        EXPECT_EQ(copy, want);
        SwapRedBlue(row.data(), row.data(), n);
        EXPECT_EQ(row, want);
    }
}

TEST(RgbRows, StreamingSwapMatchesThePixelRuleAtEveryAlignment)
{
    for (const int n : {0, 1, 5, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100, 1000}) {
        std::vector<uint8_t> row(size_t(3 * n));
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = uint8_t(i * 29 + n);
        for (int offset = 0; offset < 16; ++offset) {
            SCOPED_TRACE(testing::Message() << n << " pixels at offset " << offset);
            alignas(64) static uint8_t out[16 + 3 * 1000 + 1];
            std::fill(std::begin(out), std::end(out), uint8_t(0xA5));
            SwapRedBlueStreaming(row.data(), out + offset, n);
            StreamedRowsDone();
            std::vector<uint8_t> want(std::size(out), uint8_t(0xA5));  // bytes around the row stay
            for (int x = 0; x < n; ++x) {
                want[size_t(offset + 3 * x)] = row[size_t(3 * x + 2)];
                want[size_t(offset + 3 * x + 1)] = row[size_t(3 * x + 1)];
                want[size_t(offset + 3 * x + 2)] = row[size_t(3 * x)];
            }
            ASSERT_EQ(std::vector<uint8_t>(std::begin(out), std::end(out)), want);
        }
    }
}

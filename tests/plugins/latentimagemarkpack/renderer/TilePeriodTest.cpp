#include "plugins/latentimagemarkpack/renderer/TilePeriod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

} // namespace

// The phase found by multiplication is the remainder of the division, for
// tile sizes from 1 to the largest 32-bit one and for coordinates up to the
// last column of the widest page: around every multiple of the period, where
// a fixed-point fraction one unit short would show first, and at the ends.
TEST(TilePeriodTest, PhaseIsTheRemainderOfTheDivision)
{
    const std::int32_t periods[] = {1, 2, 3, 5, 6, 7, 8, 12, 16, 24, 100, 228, 4095, 65536, 100000, 1 << 30,
                                    kLargest - 1, kLargest};
    for (const std::int32_t period : periods) {
        SCOPED_TRACE(period);
        const TilePeriod tile(period);
        EXPECT_EQ(tile.period(), period);
        for (std::int32_t value = 0; value < 1000; ++value)
            ASSERT_EQ(tile.phaseOf(value), value % period) << value;
        // About two thousand multiples spread over the whole range.
        const std::int64_t stride = period * std::max<std::int64_t>(1, (std::int64_t{1} << 20) / period);
        for (std::int64_t multiple = period; multiple <= kLargest; multiple += stride)
            for (std::int64_t value = multiple - 2; value <= multiple + 2 && value <= kLargest; ++value)
                ASSERT_EQ(tile.phaseOf(static_cast<std::int32_t>(value)), value % period) << value;
        for (std::int32_t value = kLargest; value > kLargest - 1000; --value)
            ASSERT_EQ(tile.phaseOf(value), value % period) << value;
    }
}

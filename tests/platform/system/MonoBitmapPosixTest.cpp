#include "MonoBitmapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The stand-in's own bytes: bits past the width stay 1, padding bytes are
// zero, and without a bit buffer only the header is completed.
TEST(MonoBitmapPosix, GetDIBitsWritesPaddedRowsBottomUp)
{
    const auto bitmap = ThreeRowBitmap();
    auto info = Request(33, 3);
    EXPECT_EQ(bitmap->getDIBits(0, 3, nullptr, info.data()), 3);
    EXPECT_EQ(info[40 + 4], 0);  // colour table untouched

    std::vector<std::uint8_t> bits(24, 0xAA);
    info = Request(33, 3);
    ASSERT_EQ(bitmap->getDIBits(0, 3, bits.data(), info.data()), 3);
    EXPECT_EQ(bits, kThreeRowDib);

    std::vector<std::uint8_t> part(24, 0xAA);
    info = Request(33, 3);
    ASSERT_EQ(bitmap->getDIBits(1, 5, part.data(), info.data()), 2);
    EXPECT_TRUE(std::equal(kThreeRowDib.begin() + 8, kThreeRowDib.end(), part.begin()));
    EXPECT_EQ(part[16], 0xAA);
}

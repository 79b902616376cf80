#include "tools/limview/Overview.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(OverviewFactor, FitsTheLongerSide)
{
    struct Case {
        std::int32_t widthPx, heightPx, maxSidePx, factor;
    };
    const Case cases[] = {
        {4960, 7016, 1200, 6},   // A4 portrait: 827 x 1170
        {7016, 4960, 1200, 6},   // A4 landscape
        {1200, 10, 1200, 1},     // already fits
        {1201, 10, 1200, 2},
        {5, 3, 2, 3},
        {0x7FFFFFFF, 1, 1, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverviewFactor(c.widthPx, c.heightPx, c.maxSidePx), c.factor)
            << c.widthPx << " x " << c.heightPx << " in " << c.maxSidePx;
    EXPECT_THROW(OverviewFactor(10, 10, 0), std::invalid_argument);
}

TEST(MakeOverview, EachPixelIsTheMeanOfItsBoxIncludingTheCutEdgeBoxes)
{
    // 7 x 4 in at most 3 pixels: factor 3, output 3 x 2. Boxes are 3 x 3,
    // 3 x 3, 1 x 3 in the first band and 3 x 1, 3 x 1, 1 x 1 in the last.
    PatternImage page(7, 4);
    const char* art[] = {
        "#...##.",
        "....##.",
        "....###",
        "###...#",
    };
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 7; ++x)
            page.setBlack(x, y, art[y][x] == '#');
    const GreyImage grey = MakeOverview(page, 3);
    ASSERT_EQ(grey.widthPx, 3);
    ASSERT_EQ(grey.heightPx, 2);
    const std::vector<std::uint8_t> expected = {
        227,  // 8 of 9 white: 226.7
        85,   // 3 of 9 white: 85
        170,  // 2 of 3 white: 170
        0,    // 0 of 3
        255,  // 3 of 3
        0,    // 0 of 1
    };
    EXPECT_EQ(grey.pixels, expected);
}

TEST(MakeOverview, HalfWhiteBoxRoundsUp)
{
    PatternImage page(2, 1);
    page.setBlack(0, 0, true);
    const GreyImage grey = MakeOverview(page, 1);
    ASSERT_EQ(grey.pixels.size(), 1u);
    EXPECT_EQ(grey.pixels[0], 128);  // 127.5
}

TEST(MakeOverview, SmallPageKeepsItsSize)
{
    PatternImage page(9, 2);
    page.setBlack(8, 1, true);
    const GreyImage grey = MakeOverview(page);
    ASSERT_EQ(grey.widthPx, 9);
    ASSERT_EQ(grey.heightPx, 2);
    std::vector<std::uint8_t> expected(18, 255);
    expected[17] = 0;
    EXPECT_EQ(grey.pixels, expected);
}

} // namespace

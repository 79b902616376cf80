// The document's content set aside before a read: which ink counts as
// content, how far around it the page is given up, and that the pattern's
// own dots stay.
#include "tools/limscan/reading/PageContent.h"

#include "tools/ImageArt.h"
#include "tools/limscan/PageFixture.h"
#include "tools/limscan/cells/CellPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// What WithoutContent must give, pixel by pixel: white wherever an all-black
// square of `core` pixels lies with its corner from `core` - 1 + margin
// pixels before the pixel to margin after it, along both axes.
PatternImage Expected(const PatternImage& image, std::int32_t core)
{
    const std::int32_t reach = core - 1 + kContentMarginPx;
    const std::int32_t w = image.widthPx(), h = image.heightPx();
    std::vector<bool> corner(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    for (std::int32_t cy = 0; cy + core <= h; ++cy)
        for (std::int32_t cx = 0; cx + core <= w; ++cx) {
            bool all = true;
            for (std::int32_t y = cy; y < cy + core && all; ++y)
                for (std::int32_t x = cx; x < cx + core && all; ++x)
                    all = image.isBlack(x, y);
            corner[static_cast<std::size_t>(cy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(cx)] = all;
        }
    auto cornerAt = [&](std::int32_t cx, std::int32_t cy) {
        return cx >= 0 && cy >= 0 && cx < w && cy < h &&
               corner[static_cast<std::size_t>(cy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(cx)];
    };
    PatternImage expected = image;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            if (!image.isBlack(x, y))
                continue;
            bool near = false;
            for (std::int32_t cy = y - reach; cy <= y + kContentMarginPx && !near; ++cy)
                for (std::int32_t cx = x - reach; cx <= x + kContentMarginPx && !near; ++cx)
                    near = cornerAt(cx, cy);
            if (near)
                expected.setBlack(x, y, false);
        }
    return expected;
}

TEST(PageContent, InkHoldingASolidSquareIsSetAsideWithItsMargin)
{
    // Columns: name, the image, the core's side.
    struct Case {
        const char* name;
        std::vector<std::string> art;
        std::int32_t core;
    };
    const std::string blank(40, '.');
    std::vector<std::string> stroke(30, blank), cluster(30, blank), edge(30, blank);
    for (int y = 10; y < 18; ++y)
        stroke[static_cast<std::size_t>(y)].replace(5, 20, 20, '#');      // a text stroke, 8 pixels thick
    for (int y = 10; y < 15; ++y)
        cluster[static_cast<std::size_t>(y)].replace(5, 5, 5, '#');       // 5 x 5: the pattern's ink at most
    for (int y = 0; y < 6; ++y)
        edge[static_cast<std::size_t>(y)].replace(34, 6, 6, '#');         // a square in the image's corner
    stroke[0].replace(0, 3, "#.#");                                        // dots far from the stroke stay
    const std::vector<Case> cases = {
        {"a text stroke", stroke, kContentCorePx},
        {"a cluster smaller than the core", cluster, kContentCorePx},
        {"a square against the image's edges", edge, kContentCorePx},
        {"a larger core for a resampled scan", stroke, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PatternImage image = FromArt(c.art);
        EXPECT_EQ(ToArt(WithoutContent(image, c.core)), ToArt(Expected(image, c.core)));
    }
}

TEST(PageContent, RandomBlobsAcrossWordBoundariesMatchTheDefinition)
{
    // Rectangles of every size from 1 to 12 pixels, at random on an image
    // whose width crosses several 64-pixel words and ends inside one.
    std::mt19937 random(20270105);
    std::uniform_int_distribution<std::int32_t> x(0, 200), y(0, 90), side(1, 12);
    PatternImage image(203, 97);
    for (int n = 0; n < 60; ++n) {
        const std::int32_t x0 = x(random), y0 = y(random), w = side(random), h = side(random);
        for (std::int32_t yy = y0; yy < std::min(y0 + h, image.heightPx()); ++yy)
            for (std::int32_t xx = x0; xx < std::min(x0 + w, image.widthPx()); ++xx)
                image.setBlack(xx, yy, true);
    }
    EXPECT_EQ(ToArt(WithoutContent(image)), ToArt(Expected(image, kContentCorePx)));
}

class PageContentFixture : public limscan_test::PageFixture {};

TEST_F(PageContentFixture, APatternPageKeepsEveryDotButItsMarkers)
{
    // Only the markers' diamonds, in the gutters, hold a solid square: every
    // pixel set aside lies within reach of one of those squares' pixels, and
    // the page still reads.
    const PatternImage page = Render(12, 1, "Tracking 0001", "SN12345678", "Extra text", limscan_test::kScanPageWidth,
                                         limscan_test::kScanPageHeight);
    const PatternImage cleared = WithoutContent(page);
    EXPECT_EQ(ToArt(cleared), ToArt(Expected(page, kContentCorePx)));
    limscan_test::ExpectRecord(ReadTracking(cleared, AllCatalogueCellPairs()), "Tracking 0001", "SN12345678",
                               "Extra text");
}

} // namespace

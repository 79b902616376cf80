/*
 * Checks the stamping of dot cells in a diamond around a centre, and the mask queries that decide
 * where a page may be marked. Stamps go onto a white canvas, whose black pixels are read back
 * through CanvasArt as a set of coordinates and compared independently of the stamping code. A
 * cell list holds the tile's width and height, then x, y pairs, and ends with -1, -1.
 */
#include "plugins/latentimagemarkpack/renderer/DotScreen.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include "CanvasArt.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

std::set<std::pair<int, int>> BlackPixels(const DibBlock& canvas)
{
    std::set<std::pair<int, int>> black;
    const std::string art = CanvasArt(canvas.data());
    const int width = DibWidth(canvas.data());
    for (std::size_t i = 0, x = 0, y = 0; i < art.size(); ++i) {
        if (art[i] == '\n') {
            ++y;
            x = 0;
            continue;
        }
        if (art[i] == 'X')
            black.insert({static_cast<int>(x), static_cast<int>(y)});
        ++x;
    }
    (void)width;
    return black;
}

// A mask accessor over a synthetic mask block.
MaskAccessor MaskOver(const DibBlock& mask)
{
    // The accessor keeps pointers into the mask block, so the block must outlive it. The fields
    // are filled in before PrepareMaskTests, which is given nothing but the accessor.
    MaskAccessor accessor;
    accessor.mask = mask.data();
    accessor.width = DibWidth(mask.data());
    accessor.height = DibHeight(mask.data());
    accessor.bits = DibPixelBits(mask.data());
    PrepareMaskTests(accessor);
    return accessor;
}

} // namespace

TEST(DotScreenTest, StampCellDrawsTheCellsDotsInsideTheDiamond)
{
    DibBlock canvas = CreateCanvas(64, 64);
    // The 6 x 6 tile has dots at (3, 0) and (0, 3) and repeats from the page origin: 27 mod 6 = 3
    // and 30 mod 6 = 0 make (27, 30) black. The next dots are 9 steps from the centre, outside the
    // diamond |dx| + |dy| <= 6.
    const std::int32_t v1[] = {6, 6, 3, 0, 0, 3, -1, -1};
    EXPECT_EQ(StampCell(canvas.data(), 30, 30, CellTile(v1)), 1);
    const std::set<std::pair<int, int>> expected{{27, 30}, {33, 30}, {30, 27}, {30, 33}};
    EXPECT_EQ(BlackPixels(canvas), expected);
}

TEST(DotScreenTest, StampCellCoversExactlyTheDiamondAndClipsAtTheEdges)
{
    const std::int32_t solid[] = {1, 1, 0, 0, -1, -1};
    DibBlock canvas = CreateCanvas(40, 20);
    StampCell(canvas.data(), 20, 10, CellTile(solid));
    // A diamond of radius 6 has 2 x 6 x 7 + 1 = 85 pixels.
    EXPECT_EQ(BlackPixels(canvas).size(), 85u);

    DibBlock corner = CreateCanvas(40, 20);
    StampCell(corner.data(), 0, 0, CellTile(solid));   // a quarter of the diamond: 1 + 2 + ... + 7 pixels
    EXPECT_EQ(BlackPixels(corner).size(), 28u);
    StampCell(corner.data(), 39, 19, CellTile(solid));
    EXPECT_EQ(BlackPixels(corner).size(), 56u);
}

TEST(DotScreenTest, CellsThatDrawNothing)
{
    const std::int32_t zeroWidth[] = {0, 6, 3, 0, -1, -1};
    const std::int32_t negative[] = {-1, -1};
    // A null list, a tile without width and a list that opens with the end mark all return 0 and
    // leave the canvas white.
    for (const std::int32_t* cells : {static_cast<const std::int32_t*>(nullptr), zeroWidth, negative}) {
        DibBlock canvas = CreateCanvas(40, 40);
        EXPECT_EQ(StampCell(canvas.data(), 20, 20, CellTile(cells)), 0);
        EXPECT_TRUE(BlackPixels(canvas).empty());
    }
}

TEST(DotScreenTest, TileWrapsFromThePageOriginAndRepeatsCountOnce)
{
    // (0,6) listed twice and a dot outside the tile that can never match.
    const std::int32_t cells[] = {12, 12, 0, 6, 0, 6, 20, 1, -1, -1};
    DibBlock canvas = CreateCanvas(40, 40);
    StampCell(canvas.data(), 24, 18, CellTile(cells));
    // 24 mod 12 = 0 and 18 mod 12 = 6 put the dot on the centre; its repeats, 12 pixels away, are
    // outside the diamond.
    const std::set<std::pair<int, int>> expected{{24, 18}};
    EXPECT_EQ(BlackPixels(canvas), expected);

    // A cell too large for a lookup table still finds its dots.
    const std::int32_t large[] = {100000, 100000, 21, 19, -1, -1};
    DibBlock other = CreateCanvas(40, 40);
    StampCell(other.data(), 20, 20, CellTile(large));
    // The tile is larger than the canvas, so the dot appears once, at its own coordinates.
    EXPECT_EQ(BlackPixels(other), (std::set<std::pair<int, int>>{{21, 19}}));
}

TEST(DotScreenTest, IsInsideKeepsTheGuard)
{
    DibBlock mask = CreateCanvas(100, 100);
    const MaskAccessor m = MaskOver(mask);
    // The guard excludes 8 pixels and its own edge on both sides: 8 < x < 92 for a width of 100,
    // so 9 and 91 are the outermost columns inside.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {8, 50, false}, {50, 8, false}, {9, 9, true}, {91, 50, true}, {92, 50, false}, {50, 91, true}, {50, 92, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInside(m, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(DotScreenTest, IsBackgroundReadsTheMaskBit)
{
    DibBlock mask = CreateCanvas(40, 10);
    // x = 37 is past the first 32-bit word of its row, and y = 2 would land on another row if the
    // mask were read top-down.
    SetCanvasPixel(mask.data(), 37, 2, 0);
    const MaskAccessor m = MaskOver(mask);
    EXPECT_FALSE(IsBackground(m, 37, 2));
    EXPECT_TRUE(IsBackground(m, 36, 2));
    EXPECT_TRUE(IsBackground(m, 37, 3));
}

TEST(DotScreenTest, SolidDiamondIsClippedToThePrintableArea)
{
    DibBlock canvas = CreateCanvas(60, 60);
    DibBlock mask = CreateCanvas(60, 60);
    RenderState state;
    state.canvas = canvas.data();
    state.mask = MaskOver(mask);
    StampSolidDiamond(state, 30, 30);
    EXPECT_EQ(BlackPixels(canvas).size(), 85u);

    DibBlock edge = CreateCanvas(60, 60);
    state.canvas = edge.data();
    StampSolidDiamond(state, 10, 30);   // only x > 8 lies inside
    for (const auto& [x, y] : BlackPixels(edge))
        EXPECT_GT(x, 8);
    // A column dx from the centre has 13 - 2|dx| pixels: column 4 (dx = -6) has 1 and column 8 (dx
    // = -2) has 9, so 25 are cut and 60 stay.
    EXPECT_EQ(BlackPixels(edge).size(), 85u - (1 + 3 + 5 + 7 + 9));  // columns 4 .. 8 of the diamond are cut
}

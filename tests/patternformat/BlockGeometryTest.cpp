#include "patternformat/BlockGeometry.h"
#include "patternformat/CodewordLayout.h"
#include "patternformat/GroupMap.h"
#include "patternformat/SymbolField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

std::pair<int, int> Key(BlockOffset o)
{
    return {o.tx, o.ty};
}

} // namespace

TEST(BlockGeometryTest, ModuleAndFrameTables)
{
    EXPECT_EQ(kModuleOffsets[0].tx, 14);
    EXPECT_EQ(kModuleOffsets[0].ty, 42);
    EXPECT_EQ(kModuleOffsets[12 * 11 + 11].tx, 58);   // module (11, 11)
    EXPECT_EQ(kModuleOffsets[12 * 11 + 11].ty, 42);
    const struct {
        int index, tx, ty;
    } frame[] = {
        {0, 4, 32},   {11, 26, 10},  {12, 6, 34},  {24, 8, 36},  {35, 30, 14}, {36, 42, 14}, {47, 64, 36},
        {48, 44, 12}, {60, 46, 10},  {71, 68, 32}, {72, 36, 16}, {73, 36, 12}, {74, 34, 14}, {75, 38, 14},
        {76, 42, 20}, {79, 69, 47},  {82, 73, 31},
    };
    for (const auto& f : frame) {
        EXPECT_EQ(kFrameOffsets[static_cast<std::size_t>(f.index)].tx, f.tx) << f.index;
        EXPECT_EQ(kFrameOffsets[static_cast<std::size_t>(f.index)].ty, f.ty) << f.index;
    }
}

// The module table is the lattice: each entry is ModuleAt of its row and
// column, and neighbouring modules lie one lattice step apart, so their
// diamonds of radius kDiamondRadius just share their rims.
TEST(BlockGeometryTest, ModulesLieOnTheLatticeAndTouchTheirNeighbours)
{
    ASSERT_EQ(kModuleOffsets.size(), static_cast<std::size_t>(kDataSide * kDataSide));
    for (int r = 0; r < kDataSide; ++r)
        for (int c = 0; c < kDataSide; ++c) {
            const BlockOffset o = kModuleOffsets[static_cast<std::size_t>(kDataSide * r + c)];
            EXPECT_EQ(Key(o), Key(ModuleAt(r, c))) << r << "," << c;
        }
    const int neighbourDistancePx = kModulePitchPx * 2 * kLatticeStep;   // |dx| + |dy|
    EXPECT_EQ(neighbourDistancePx, 2 * kDiamondRadius);
    for (const auto& [dr, dc] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const BlockOffset a = ModuleAt(0, 0);
        const BlockOffset b = ModuleAt(dr, dc);
        EXPECT_EQ(kModulePitchPx * (std::abs(b.tx - a.tx) + std::abs(b.ty - a.ty)), neighbourDistancePx);
    }
}

// Groups, map bits and frame ranges each cover their positions once: the
// group indexing every data module, the map bits the two map bands, and no
// frame position drawn with cells falls on a data module or another one.
TEST(BlockGeometryTest, IndexingCoversEveryPositionOnce)
{
    std::multiset<int> grouped;
    for (int g = 0; g < kGroups; ++g)
        for (int m = 0; m < kGroupModules; ++m)
            grouped.insert(GroupModuleIndex(g, m));
    EXPECT_EQ(grouped.size(), static_cast<std::size_t>(kDataModules));
    EXPECT_EQ(std::set<int>(grouped.begin(), grouped.end()).size(), static_cast<std::size_t>(kDataModules));

    std::set<int> mapPositions;
    for (int b = 0; b < kMapBits; ++b)
        mapPositions.insert(MapBitPosition(b));
    EXPECT_EQ(mapPositions.size(), static_cast<std::size_t>(kMapBits));
    EXPECT_EQ(*mapPositions.begin(), kMapRowsFirst);
    EXPECT_EQ(*mapPositions.rbegin(), kBandPositions - 1);
    EXPECT_EQ(mapPositions.count(kQuietRowFirst), 0u);
    EXPECT_EQ(mapPositions.count(kQuietColumnLast), 0u);

    std::set<std::pair<int, int>> drawn;
    for (const BlockOffset& o : kModuleOffsets)
        drawn.insert(Key(o));
    for (int i = 0; i < kRingPositions; ++i)
        EXPECT_TRUE(drawn.insert(Key(kFrameOffsets[static_cast<std::size_t>(i)])).second) << i;
}

// The sizes the format derives from the geometry.
TEST(BlockGeometryTest, SymbolCountsFollowFromTheModules)
{
    EXPECT_EQ(kMaxBlockSymbols, kDataModules / kSymbolBits);
    EXPECT_EQ(kGroupModules % kSymbolBits, 0);
    EXPECT_EQ(kGroupMapCodedSymbols * kSymbolBits, kMapBits);
    EXPECT_EQ(kBlockStepPx, 2 * kBandStepPx);
}

// Every dot of a block, module or marker, lies less than kBlockExtentPx right
// of and below its origin, and none left of or above it.
TEST(BlockGeometryTest, BlocksStayWithinTheirExtent)
{
    std::vector<BlockOffset> all(kModuleOffsets.begin(), kModuleOffsets.end());
    all.insert(all.end(), kFrameOffsets.begin(), kFrameOffsets.end());
    for (const BlockOffset& o : all) {
        const PagePoint p = BlockPixel(0, 0, o);
        EXPECT_LT(p.x + kDiamondRadius, kBlockExtentPx);
        EXPECT_LT(p.y + kDiamondRadius, kBlockExtentPx);
        EXPECT_GE(p.x - kDiamondRadius, 0);
        EXPECT_GE(p.y - kDiamondRadius, 0);
    }
}

// Reading the blocks at given origins: the kinds of failure the sweep itself
// gives, on a blank image (no block gives a group map) and with origins whose
// blocks do not lie in the image; the text kept as a person is told it.
#include "tools/limscan/blocks/BlockSweep.h"

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/cells/ModuleReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BlockSweep, FailuresOfTheBlocksHaveTheirKinds)
{
    const PatternImage blank(3 * kBlockExtentPx, 3 * kBlockExtentPx);
    const CellDiamonds cells(CatalogueCellPair(12, 1));
    const ModuleReader modules(blank, cells, {0, 0});
    const std::vector<PagePoint> inside = {{0, 0}, {kBlockExtentPx, 0}, {0, kBlockExtentPx}};
    const std::vector<PagePoint> outside = {{-2 * kBlockExtentPx, 0}, {0, 4 * kBlockExtentPx}};
    const struct {
        const char* name;
        std::vector<PagePoint> origins;
        EarlyLook look;
        ReadFailureKind kind;
        std::string text;
    } cases[] = {
        {"no origins", {}, {}, ReadFailureKind::NoWholeBlock, "lattice: no whole block lies in the image"},
        {"blocks outside the image", outside, {}, ReadFailureKind::NoWholeBlock,
         "lattice: no whole block lies in the image"},
        {"blank blocks", inside, {}, ReadFailureKind::NoGroupMaps,
         "maps: none of the 3 blocks in the image gave a group map"},
        {"blank blocks, an early look at two", inside, {2, 6}, ReadFailureKind::NoGroupMaps,
         "maps: none of the 2 blocks sampled gave a group map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackingRead read = ReadBlocks(modules, c.origins, nullptr, false, c.look);
        EXPECT_FALSE(read.found);
        EXPECT_EQ(read.failure.kind, c.kind) << read.failure;
        EXPECT_EQ(read.failure.text, c.text);
    }
}

} // namespace

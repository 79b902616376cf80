/*
 * Checks how parsed cell text is handed to the renderer: as null when empty, otherwise as a list
 * ending in -1,-1.
 */
#include "plugins/latentimagemarkpack/generation/DotCell.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DotCellParserTest, RendererGetsNullOrATerminatedList)
{
    CellList empty = ParseDotCellString("");
    EXPECT_EQ(CellsForRenderer(empty), nullptr);

    CellList open = ParseDotCellString("{6,6},{3,0}");
    const std::int32_t* cells = CellsForRenderer(open);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(cells, cells + 6), (std::vector<std::int32_t>{6, 6, 3, 0, -1, -1}));

    CellList closed = ParseDotCellString("{6,6},{3,0},{-1,-1}");
    // Called for its effect on the list, which is where a missing terminator is added.
    CellsForRenderer(closed);
    EXPECT_EQ(closed.size(), 6u);  // an existing terminator is not doubled
}

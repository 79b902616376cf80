// Growing and thinning a page's ink by a pixel: the shapes they make, the
// image's edges (outside is white) and the row padding, which stays white.
#include "tools/limscan/reading/InkChange.h"

#include "tools/ImageArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(InkChange, GrowsAndThinsByAPixelAcrossBytes)
{
    const struct {
        const char* name;
        InkChange change;
        std::vector<std::string> in, out;
    } cases[] = {
        // A dot on a byte boundary (x = 8) grows into both bytes.
        {"a dot grows into a plus", InkChange::Grown,
         {"..........", "........#.", ".........."},
         {"........#.", ".......###", "........#."}},
        {"a pixel left of a byte boundary", InkChange::Grown,
         {".......#..", "..........", ".........."},
         {"......###.", ".......#..", ".........."}},
        {"a square thins to its middle", InkChange::Thinned,
         {"..........", "......###.", "......###.", "......###.", ".........."},
         {"..........", "..........", ".......#..", "..........", ".........."}},
        {"a lone dot is lost", InkChange::Thinned, {"....#.....", ".........."}, {"..........", ".........."}},
        // Outside the image is white: ink at the edge thins away, and grows
        // no further than the edge.
        {"ink at the edges thins away", InkChange::Thinned, {"##########", "##########"},
         {"..........", ".........."}},
        {"ink at the edges grows inward", InkChange::Grown, {"#........#", ".........."},
         {"##......##", "#........#"}},
        {"as given", InkChange::None, {"#...#....#"}, {"#...#....#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToArt(ChangeInk(FromArt(c.in), c.change)), c.out);
    }
}

TEST(InkChange, RowPaddingStaysWhite)
{
    // A row of 10 pixels is padded to a whole word: the black pixel at the
    // last column must not spread into the padding bits.
    const PatternImage grown = ChangeInk(FromArt({".........#", ".........#"}), InkChange::Grown);
    for (std::int32_t y = 0; y < grown.heightPx(); ++y) {
        EXPECT_EQ(grown.row(y)[1], 0x3F) << "row " << y;   // pixels 8 and 9 black, the rest padding
        for (std::size_t i = 2; i < grown.rowBytes(); ++i)
            EXPECT_EQ(grown.row(y)[i], 0xFF) << "row " << y << " byte " << i;
    }
}

} // namespace

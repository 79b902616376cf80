/*
 * Checks the built-in catalogue of dot patterns, which maps a model number and a darkness flag to
 * a pair of cell strings, one for dots that remain and one for dots that vanish. ToTile parses a
 * string into a repeating tile, and the tests then look at positions, neighbours and repeats on
 * that tile. One test goes past the tile and compares the parser's raw list with the text, so that
 * a misread string cannot pass as a smaller pattern.
 */
#include "patternformat/DotCellCatalogue.h"
#include "patternformat/DotCellParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Tile {
    int w = 0, h = 0;
    // A set, so a position listed twice is one dot; listed keeps the raw number for comparison.
    std::set<std::pair<int, int>> dots;
    std::size_t listed = 0;  // dot pairs in the text, repeats included

    bool isDot(int x, int y) const  // any integer position, the tile repeated
    {
        // The remainder of a negative number is negative in C++, hence the added width and second
        // remainder: with w = 12, x = -1 gives -1, then 11, and x = 12 gives 0. Both w and h must
        // be non-zero.
        return dots.count({((x % w) + w) % w, ((y % h) + h) % h}) != 0;
    }
};

// The first pair is the tile size and the rest are dots up to the (-1,-1) terminator. Text without
// a complete size pair makes at() throw, which fails the test.
Tile ToTile(std::string_view text)
{
    const std::vector<std::int32_t> cells = ParseDotCells(text);
    Tile tile;
    tile.w = cells.at(0);
    tile.h = cells.at(1);
    for (std::size_t i = 2; i + 1 < cells.size(); i += 2) {
        if (cells[i] == -1 && cells[i + 1] == -1)
            break;
        tile.dots.insert({cells[i], cells[i + 1]});
        ++tile.listed;
    }
    return tile;
}

// Counts the dots that share an edge with (x, y), from 0 to 4. Since isDot wraps, a dot in column
// 0 also touches one in the last column, as it does when the tile is repeated across a page.
int EdgeNeighbours(const Tile& tile, int x, int y)
{
    return tile.isDot(x - 1, y) + tile.isDot(x + 1, y) + tile.isDot(x, y - 1) + tile.isDot(x, y + 1);
}

std::vector<CataloguePair> AllCataloguePairs()
{
    std::vector<CataloguePair> pairs;
    for (std::int32_t model = 0; model < kCatalogueModels; ++model)
        for (std::int32_t dark : {0, 1}) {
            CataloguePair pair;
            // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only be used in a
            // function returning void.
            EXPECT_TRUE(LookupCatalogue(model, dark, pair));
            pairs.push_back(pair);
        }
    return pairs;
}

} // namespace

TEST(DotCellCatalogueTest, SelectsTheModelRowAndDarkness)
{
    const struct {
        std::int32_t model, dark;
        const char* remaining;
        const char* vanishing;
    } cases[] = {
        {0, 1, "{12,12},{5,0},{6,0},{7,0},{6,1},{0,5}", "{6,6},{3,0},{0,3},{-1,-1}"},          // R1, V1
        {0, 0, "{12,12},{5,0},{6,0},{0,5},{0,6},{5,11}", "{6,12},{3,2},{1,10},{5,6},{-1,-1}"},  // R2, V2
        {11, 0, "{12,12},{5,0},{6,0},{7,0},{6,1},{7,1}", "{6,6},{0,3},{3,0},{-1,-1}"},          // R8, V11
        {12, -1, "{12,12},{5,0},{6,0},{7,0},{5,1},{7,1}", "{12,12},{3,0},{9,0},{0,3},{6,3}"},   // R7, V10
        {15, 0, "{12,12},{5,0},{6,0},{5,1},{6,1},{0,5},{0,6}", "{4,8},{2,0},{0,4},{-1,-1}"},    // R10, V8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " dark " << c.dark);
        CataloguePair pair;
        ASSERT_TRUE(LookupCatalogue(c.model, c.dark, pair));
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test; the table needs just enough of each string to tell it from the others.
        EXPECT_EQ(pair.remaining.rfind(c.remaining, 0), 0u) << pair.remaining;
        EXPECT_EQ(pair.vanishing.rfind(c.vanishing, 0), 0u) << pair.vanishing;
    }
    CataloguePair pair;
    // Models run from 0 to 15, so these are the nearest values outside at either end.
    EXPECT_FALSE(LookupCatalogue(-1, 0, pair));
    EXPECT_FALSE(LookupCatalogue(16, 1, pair));
}

TEST(DotCellCatalogueTest, EveryDotLiesInsideItsTile)
{
    for (const CataloguePair& pair : AllCataloguePairs())
        for (std::string_view text : {pair.remaining, pair.vanishing}) {
            const Tile tile = ToTile(text);
            ASSERT_GT(tile.w, 0);
            ASSERT_GT(tile.h, 0);
            for (const auto& [x, y] : tile.dots) {
                EXPECT_TRUE(x >= 0 && x < tile.w && y >= 0 && y < tile.h) << text << " dot " << x << "," << y;
            }
            // ToTile stops at the end of the list as well as at the terminator, so a missing
            // terminator would go unnoticed without this check on the last seven characters.
            EXPECT_EQ(text.substr(text.size() - 7), "{-1,-1}");
        }
}

TEST(DotCellCatalogueTest, RemainingDotsClusterAndVanishingDotsStandAlone)
{
    for (const CataloguePair& pair : AllCataloguePairs()) {
        const Tile remaining = ToTile(pair.remaining);
        EXPECT_EQ(remaining.w, 12);
        EXPECT_EQ(remaining.h, 12);
        for (const auto& [x, y] : remaining.dots)
            EXPECT_GT(EdgeNeighbours(remaining, x, y), 0) << pair.remaining << " dot " << x << "," << y;

        const Tile vanishing = ToTile(pair.vanishing);
        for (const auto& [x, y] : vanishing.dots)
            EXPECT_EQ(EdgeNeighbours(vanishing, x, y), 0) << pair.vanishing << " dot " << x << "," << y;
    }
}

TEST(DotCellCatalogueTest, RepeatedPositionCountsOnce)
{
    CataloguePair pair;
    ASSERT_TRUE(LookupCatalogue(3, 1, pair));  // V7 lists (0,6) twice
    const Tile v7 = ToTile(pair.vanishing);
    EXPECT_EQ(v7.listed, 13u);
    EXPECT_EQ(v7.dots.size(), 12u);
}

// Every "{x,y}" of every catalogue string becomes one pair of the parsed list,
// the size first and the closing (-1,-1) last, with nothing read as a failure.
TEST(DotCellCatalogueTest, EveryStringParsesPairForPair)
{
    for (const CataloguePair& pair : AllCataloguePairs())
        for (std::string_view text : {pair.remaining, pair.vanishing}) {
            SCOPED_TRACE(text);
            const std::vector<std::int32_t> cells = ParseDotCells(text);
            // Each opening brace stands for one pair, so "{6,6},{3,0},{0,3},{-1,-1}" has four
            // braces and must give eight values.
            const auto pairs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '{'));
            ASSERT_EQ(cells.size(), 2 * pairs);
            EXPECT_TRUE(IsCellListEnd(cells[cells.size() - 2], cells.back()));
            // The bound leaves out the closing pair: with eight values i runs from 0 to 5. A
            // negative value earlier on would be a number that was not read, or a terminator that
            // cuts the pattern short.
            for (std::size_t i = 0; i + 2 < cells.size(); ++i)
                EXPECT_GE(cells[i], 0) << "value " << i;
        }
}

#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/generation/DotCellCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<std::int32_t> Parse(std::string_view text)
{
    const CellList cells = ParseDotCellString(text);
    return {cells.begin(), cells.end()};
}

struct Tile {
    int w = 0, h = 0;
    std::set<std::pair<int, int>> dots;
    std::size_t listed = 0;  // dot pairs in the text, repeats included

    bool isDot(int x, int y) const  // any integer position, the tile repeated
    {
        return dots.count({((x % w) + w) % w, ((y % h) + h) % h}) != 0;
    }
};

Tile ToTile(std::string_view text)
{
    const CellList cells = ParseDotCellString(text);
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
            EXPECT_TRUE(LookupCatalogue(model, dark, pair));
            pairs.push_back(pair);
        }
    return pairs;
}

} // namespace

TEST(DotCellParserTest, ParsesTheWrittenForms)
{
    using Ints = std::vector<std::int32_t>;
    const struct {
        const char* text;
        Ints pairs;
    } cases[] = {
        {"{6,6},{3,0},{0,3},{-1,-1}", {6, 6, 3, 0, 0, 3, -1, -1}},
        {"{ 6, 6},{3 ,0}", {6, 6, 3, 0}},            // blanks before a number are skipped
        {"{12 7,6}", {12, 6}},                       // a blank after a number ends it
        {"{1,2},3,{4,5}", {1, 2, 4, 5}},             // a piece without braces does not count
        {"{7},{8,9}", {8, -1}},                      // "{7}" counts as an x only, so "{8" closes the pair
        {"{5,0},{,1}", {5, 0, 5, 1}},                // an unreadable x keeps the previous one
        {"{a,b}", {-1, -1}},                         // x and y start at -1
        {"{1,2},{3", {1, 2}},                        // a trailing single piece adds nothing
        {"{6,6},{3,0}", {6, 6, 3, 0}},               // no terminator is added
        {"", {}},
        {"{+4,-2}", {4, -2}},                        // signs are read
        {"{99999999999,1}", {-1, 1}},                // a number beyond 32 bits is a failed read
        {"{1,,2}", {1, 2}},                          // an empty piece is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), c.pairs);
    }
}

TEST(DotCellParserTest, RendererGetsNullOrATerminatedList)
{
    CellList empty = ParseDotCellString("");
    EXPECT_EQ(CellsForRenderer(empty), nullptr);

    CellList open = ParseDotCellString("{6,6},{3,0}");
    const std::int32_t* cells = CellsForRenderer(open);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(cells, cells + 6), (std::vector<std::int32_t>{6, 6, 3, 0, -1, -1}));

    CellList closed = ParseDotCellString("{6,6},{3,0},{-1,-1}");
    CellsForRenderer(closed);
    EXPECT_EQ(closed.size(), 6u);  // an existing terminator is not doubled
}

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
        EXPECT_EQ(pair.remaining.rfind(c.remaining, 0), 0u) << pair.remaining;
        EXPECT_EQ(pair.vanishing.rfind(c.vanishing, 0), 0u) << pair.vanishing;
    }
    CataloguePair pair;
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

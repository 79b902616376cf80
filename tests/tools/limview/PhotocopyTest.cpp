#include "tools/limview/Photocopy.h"

#include "tools/ImageArt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The image as one text, rows ended by newlines, for a readable difference.
std::string ArtText(const PatternImage& image)
{
    std::string art;
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        for (std::int32_t x = 0; x < image.widthPx(); ++x)
            art += image.isBlack(x, y) ? '#' : '.';
        art += '\n';
    }
    return art;
}

std::string ArtText(const std::vector<std::string>& art)
{
    std::string text;
    for (const std::string& row : art)
        text += row + '\n';
    return text;
}

// A row of `widthPx` pixels, black at the given columns.
std::string Row(std::size_t widthPx, std::initializer_list<std::size_t> black)
{
    std::string row(widthPx, '.');
    for (std::size_t x : black)
        row[x] = '#';
    return row;
}

struct CopyCase {
    const char* name;
    std::vector<std::string> page;
    std::vector<std::string> copy;
};

const std::vector<CopyCase> kCases = {
    {"isolated dots go, diagonal neighbours do not count",
     {"#.....",
      "...#..",
      "....#.",
      "......",
      "#....#"},
     {"......",
      "......",
      "......",
      "......",
      "......"}},
    {"pairs and clusters stay",
     {"##..#.",
      "....#.",
      ".#....",
      "###..#",
      ".#...#"},
     {"##..#.",
      "....#.",
      ".#....",
      "###..#",
      ".#...#"}},
    {"a cluster keeps its corner pixels, a dot touching it only diagonally goes",
     {"......",
      ".##...",
      ".##...",
      "...#..",
      "#....."},
     {"......",
      ".##...",
      ".##...",
      "......",
      "......"}},
    {"a single pixel image", {"#"}, {"."}},
    {"a single row", {"#.##.#"}, {"..##.."}},
    {"a single column", {"#", ".", "#", "#", "."}, {".", ".", "#", "#", "."}},
    // Width 70: bytes end after x = 7, 15, ...; 64-pixel words after x = 63;
    // the last byte holds x = 64 .. 69 and two padding bits.
    {"pairs across byte and word boundaries stay, lone dots beside them go",
     {Row(70, {7, 8, 63, 64, 68, 69}),
      Row(70, {0, 15, 40, 65, 69}),
      Row(70, {16, 39, 63}),
      Row(70, {63}),
      Row(70, {31, 33, 64})},
     {Row(70, {7, 8, 63, 64, 68, 69}),
      Row(70, {69}),
      Row(70, {63}),
      Row(70, {63}),
      Row(70, {})}},
    {"lone dots at both sides of every boundary go",
     {Row(70, {7, 9, 62, 64, 69}),
      Row(70, {}),
      Row(70, {0, 8, 63, 65})},
     {Row(70, {}), Row(70, {}), Row(70, {})}},
    {"vertical pairs at the word edges stay",
     {Row(70, {0, 63, 64, 69}),
      Row(70, {0, 63, 64, 69})},
     {Row(70, {0, 63, 64, 69}),
      Row(70, {0, 63, 64, 69})}},
};

TEST(SimulatePhotocopy, DropsIsolatedDotsAndKeepsClusters)
{
    for (const CopyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArtText(SimulatePhotocopy(FromArt(c.page))), ArtText(c.copy));
    }
}

TEST(SimulatePhotocopy, PaddingBitsAreNeitherNeighboursNorOutput)
{
    // Width 33: the last byte of a row holds x = 32 and 7 padding bits. Here
    // the padding reads black; the lone dot at x = 32 must still go, and the
    // copy's padding is white.
    PatternImage page(33, 2);
    page.row(0)[4] = 0x00;  // x = 32 black, padding black
    page.row(1)[4] = 0x80;  // x = 32 white, padding black
    page.setBlack(30, 1, true);  // a lone dot
    page.setBlack(0, 0, true);   // a vertical pair
    page.setBlack(0, 1, true);
    const PatternImage copy = SimulatePhotocopy(page);
    EXPECT_EQ(copy.row(0)[4], 0xFF);
    EXPECT_EQ(copy.row(1)[4], 0xFF);
    EXPECT_EQ(copy.row(1)[3], 0xFF);
    EXPECT_EQ(copy.row(0)[0], 0x7F);
    EXPECT_EQ(copy.row(1)[0], 0x7F);
}

// Per pixel, straight from the rule: a black pixel stays when one of its four
// edge neighbours inside the image is black.
PatternImage ReferenceCopy(const PatternImage& page)
{
    PatternImage copy(page.widthPx(), page.heightPx());
    const auto black = [&page](std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < page.widthPx() && y < page.heightPx() && page.isBlack(x, y);
    };
    for (std::int32_t y = 0; y < page.heightPx(); ++y)
        for (std::int32_t x = 0; x < page.widthPx(); ++x)
            copy.setBlack(x, y, black(x, y) && (black(x - 1, y) || black(x + 1, y) || black(x, y - 1) ||
                                                black(x, y + 1)));
    return copy;
}

TEST(SimulatePhotocopy, MatchesThePixelRuleOnRandomPages)
{
    std::mt19937 random(20240611);
    for (std::int32_t widthPx : {1, 2, 7, 8, 9, 63, 64, 65, 127, 128, 130, 200}) {
        for (int density : {10, 30, 60}) {
            SCOPED_TRACE("width " + std::to_string(widthPx) + ", black " + std::to_string(density) + "%");
            const std::int32_t heightPx = 1 + static_cast<std::int32_t>(random() % 12);
            PatternImage page(widthPx, heightPx);
            for (std::int32_t y = 0; y < heightPx; ++y)
                for (std::int32_t x = 0; x < widthPx; ++x)
                    page.setBlack(x, y, static_cast<int>(random() % 100) < density);
            const PatternImage copy = SimulatePhotocopy(page);
            EXPECT_EQ(ArtText(copy), ArtText(ReferenceCopy(page)));
            EXPECT_EQ(copy.bits(), ReferenceCopy(page).bits());  // padding white as well
        }
    }
}

} // namespace

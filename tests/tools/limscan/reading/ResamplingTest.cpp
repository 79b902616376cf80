// Resampling a page image: enlarged pixel by pixel, shrunk by the share of
// each new pixel's area that is black, and where a resampled pixel stands in
// the original. Small images as art: '#' black, '.' white.
#include "tools/limscan/reading/Resampling.h"

#include "tools/ImageArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

struct ArtCase {
    const char* name;
    double factor;
    std::vector<std::string> in, out;
};

const ArtCase kArtCases[] = {
    // Doubled: every pixel a 2 x 2 block.
    {"doubled", 2, {"#.", ".#"}, {"##..", "##..", "..##", "..##"}},
    // Half as large again: pixel X takes original pixel floor((X + 0.5) / 1.5),
    // so of each pair the second is drawn twice.
    {"one and a half", 1.5, {"#.#.", "...."}, {"#..#..", "......", "......"}},
    // Halved: a 2 x 2 block with 0 to 4 black pixels is black from 2 on.
    {"halved", 0.5, {"..#.######", "......#.##"}, {"..###"}},
    // Two thirds: the middle original pixel of three counts half to each new
    // one. A black top row gives each top pixel 1.5 of its 2.25 pixels' area;
    // the middle pixel alone gives each of the four a quarter pixel.
    {"two thirds, top row", 2.0 / 3, {"###", "...", "..."}, {"##", ".."}},
    {"two thirds, middle pixel", 2.0 / 3, {"...", ".#.", "..."}, {"..", ".."}},
};

TEST(ResampleImage, ArtTable)
{
    for (const ArtCase& c : kArtCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToArt(ResampleImage(FromArt(c.in), c.factor)), c.out);
    }
}

TEST(ResampleImage, EnlargedThenShrunkGivesTheImageBack)
{
    std::mt19937 random(20240611);
    PatternImage image(53, 37);
    for (std::int32_t y = 0; y < image.heightPx(); ++y)
        for (std::int32_t x = 0; x < image.widthPx(); ++x)
            image.setBlack(x, y, random() % 3 == 0);
    for (const int times : {2, 3, 4}) {
        SCOPED_TRACE(times);
        const PatternImage large = ResampleImage(image, times);
        ASSERT_EQ(large.widthPx(), times * image.widthPx());
        ASSERT_EQ(large.heightPx(), times * image.heightPx());
        EXPECT_EQ(ToArt(ResampleImage(large, 1.0 / times)), ToArt(image));
    }
}

TEST(ResampleImage, OriginalPointIsWhereAPixelStood)
{
    // One black pixel at (5, 3): enlarged three times it is the block
    // (15 .. 17, 9 .. 11), whose middle pixel stands where it stood.
    PatternImage one(10, 8);
    one.setBlack(5, 3, true);
    const PatternImage large = ResampleImage(one, 3);
    for (std::int32_t y = 0; y < large.heightPx(); ++y)
        for (std::int32_t x = 0; x < large.widthPx(); ++x)
            EXPECT_EQ(large.isBlack(x, y), x >= 15 && x <= 17 && y >= 9 && y <= 11) << x << ", " << y;
    EXPECT_DOUBLE_EQ(OriginalPoint(16, 3), 5);
    EXPECT_DOUBLE_EQ(OriginalPoint(10, 3), 3);

    // A black 2 x 2 block at (4 .. 5, 2 .. 3) halved is pixel (2, 1), which
    // stands at the block's middle.
    PatternImage block(10, 8);
    for (std::int32_t y = 2; y <= 3; ++y)
        for (std::int32_t x = 4; x <= 5; ++x)
            block.setBlack(x, y, true);
    const PatternImage small = ResampleImage(block, 0.5);
    EXPECT_EQ(ToArt(small), (std::vector<std::string>{".....", "..#..", ".....", "....."}));
    EXPECT_DOUBLE_EQ(OriginalPoint(2, 0.5), 4.5);
    EXPECT_DOUBLE_EQ(OriginalPoint(1, 0.5), 2.5);
}

TEST(ResampleImage, RefusesWhatItCannotMake)
{
    const PatternImage image(4, 4);
    EXPECT_THROW(ResampleImage(image, 0.1), std::invalid_argument);
    EXPECT_THROW(ResampleImage(image, 7), std::invalid_argument);
    EXPECT_THROW(ResampleImage(image, std::nan("")), std::invalid_argument);
    // 48000 x 45000 pixels, more than a page image may have: refused before
    // any of it is made.
    EXPECT_THROW(ResampleImage(PatternImage(8000, 7500), 6), std::bad_alloc);
}

} // namespace

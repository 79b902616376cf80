#include "plugins/latentimagemarkpack/renderer/BitmapToDib.h"

#include "plugins/latentimagemarkpack/renderer/DibPalette.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include "CanvasArt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tess::Platform::MonoBitmap;

// 10 x 3 with black pixels at the top-left, on the right edge and bottom-left.
std::unique_ptr<MonoBitmap> SmallBitmap()
{
    auto bitmap = MonoBitmap::create(10, 3);
    bitmap->setPixel(0, 0, true);
    bitmap->setPixel(9, 1, true);
    bitmap->setPixel(1, 2, true);
    return bitmap;
}

TEST(BitmapToDib, MonochromeBitmapGivesBlackWhiteOneBitDib)
{
    const auto bitmap = SmallBitmap();
    const DibBlock dib = BitmapToDib(*bitmap, 0, nullptr);
    ASSERT_EQ(dib.size(), 40u + 8u + 12u);
    const std::vector<std::uint8_t> expected = {
        40, 0, 0, 0,  10, 0, 0, 0,  3, 0, 0, 0,   // size, width, height
        1, 0,  1, 0,                              // planes, bit count
        0, 0, 0, 0,                               // BI_RGB
        12, 0, 0, 0,                              // biSizeImage: 3 rows of 4 bytes
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
        0, 0, 0, 0,                               // colour 0: black
        0xFF, 0xFF, 0xFF, 0,                      // colour 1: white
        // rows bottom-up; the two bytes of padding per row are zero
        0xBF, 0xFF, 0, 0,                         // y = 2: x = 1 black
        0xFF, 0xBF, 0, 0,                         // y = 1: x = 9 black
        0x7F, 0xFF, 0, 0,                         // y = 0: x = 0 black
    };
    EXPECT_EQ(std::vector<std::uint8_t>(dib.begin(), dib.end()), expected);
    EXPECT_EQ(CanvasArt(dib.data()),
              "X.........\n"
              ".........X\n"
              ".X........\n");
}

TEST(BitmapToDib, BlackIsFoundAtIndexZeroOfTheResult)
{
    const auto bitmap = SmallBitmap();
    const Tess::Platform::Palette custom{0x300, {{10, 20, 30, 0}}};
    for (const Tess::Platform::Palette* palette : {static_cast<const Tess::Platform::Palette*>(nullptr), &custom}) {
        const DibBlock dib = BitmapToDib(*bitmap, 0, palette);
        ASSERT_FALSE(dib.empty());
        std::int32_t black = 1;
        ASSERT_TRUE(FindPaletteIndex(dib.data(), 0, black));
        EXPECT_EQ(black, 0);
    }
}

TEST(BitmapToDib, BitFieldCompressionIsRefused)
{
    const auto bitmap = SmallBitmap();
    EXPECT_TRUE(BitmapToDib(*bitmap, 3, nullptr).empty());
}

} // namespace

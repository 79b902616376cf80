/*
 * Checks the conversion of a small monochrome bitmap into a one-bit DIB block: header and colour
 * table byte for byte, pixels as ASCII art, and the place of black in the colour table. An empty
 * block is the sign of a refused conversion.
 */
#include "plugins/latentimagemarkpack/renderer/BitmapToDib.h"

#include "plugins/latentimagemarkpack/renderer/DibPalette.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include "CanvasArt.h"
#include "SmallBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tess::Platform::MonoBitmap;

TEST(BitmapToDib, MonochromeBitmapGivesBlackWhiteOneBitDib)
{
    const auto bitmap = SmallBitmap();
    const DibBlock dib = BitmapToDib(*bitmap, 0, nullptr);
    // 40 header bytes, 8 for two colour entries, and three rows of 4 bytes: ten pixels need 2
    // bytes, padded to 32 bits.
    ASSERT_EQ(dib.size(), 40u + 8u + 12u);
    // The rows' bits past the width and their padding are the system's:
    // the pixels are checked through the canvas.
    EXPECT_EQ(std::vector<std::uint8_t>(dib.begin(), dib.begin() + 48), kSmallBitmapDibHead);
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
        // Starts at 1 because FindPaletteIndex keeps the index when nothing matches, so a 0 can
        // come only from a match.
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

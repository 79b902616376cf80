#include "plugins/latentimagemarkpack/renderer/BitmapToDib.h"

#include "SmallBitmap.h"

#include <gtest/gtest.h>

#include <vector>

// The stand-in's rows: bits past the width 1, padding bytes zero.
TEST(BitmapToDibPosix, RowsArePaddedWithZeroBytes)
{
    const auto bitmap = SmallBitmap();
    const auto dib = BitmapToDib(*bitmap, 0, nullptr);
    ASSERT_EQ(dib.size(), 40u + 8u + 12u);
    const std::vector<std::uint8_t> rows = {
        0xBF, 0xFF, 0, 0,  // y = 2: x = 1 black
        0xFF, 0xBF, 0, 0,  // y = 1: x = 9 black
        0x7F, 0xFF, 0, 0,  // y = 0: x = 0 black
    };
    EXPECT_EQ(std::vector<std::uint8_t>(dib.begin() + 48, dib.end()), rows);
}

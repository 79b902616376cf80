/*
 * Tests the monochrome bitmap and the default palette through checks meant to hold on both
 * platforms. Pixels are compared as text drawings made by Art, and DIB rows are compared after
 * PixelsOnly has cleared the bits past the width, since those may differ by system. The request
 * header and the three-row bitmap come from the shared fixture.
 */
#include "MonoBitmapFixture.h"

#include "platform/system/MonoBitmap.h"
#include "platform/system/Palette.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

using Tess::Platform::MonoBitmap;

// Draws row 0 first, one line per row, so a test can compare the whole bitmap at once.
std::string Art(const MonoBitmap& bitmap)
{
    std::string art;
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        for (std::int32_t x = 0; x < bitmap.width(); ++x)
            art += bitmap.isBlack(x, y) ? 'X' : '.';
        art += '\n';
    }
    return art;
}

TEST(MonoBitmap, CreateRefusesSizesItCannotHold)
{
    EXPECT_EQ(MonoBitmap::create(0, 5), nullptr);
    EXPECT_EQ(MonoBitmap::create(5, 0), nullptr);
    EXPECT_EQ(MonoBitmap::create(-3, 5), nullptr);
    EXPECT_EQ(MonoBitmap::create(5, -3), nullptr);
    // A row takes (200000 + 31) / 32 * 4 = 25000 bytes, and 200000 rows make 5,000,000,000.
    EXPECT_EQ(MonoBitmap::create(200000, 200000), nullptr);  // its DIB would exceed 4 GiB
    EXPECT_EQ(MonoBitmap::create(INT_MAX, INT_MAX), nullptr);
    const auto bitmap = MonoBitmap::create(9, 2);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->planes(), 1);
    EXPECT_EQ(bitmap->bitsPerPixel(), 1);
}

TEST(MonoBitmap, PixelsAndFillsStayInsideTheBitmap)
{
    auto bitmap = MonoBitmap::create(9, 3);
    EXPECT_EQ(Art(*bitmap), ".........\n.........\n.........\n");
    // Covers a margin around the 9 x 3 area; writes outside it must be ignored and not land in a
    // neighbouring row.
    for (std::int32_t x = -2; x < 12; ++x)
        for (std::int32_t y = -2; y < 5; ++y)
            bitmap->setPixel(x, y, true);
    EXPECT_EQ(Art(*bitmap), "XXXXXXXXX\nXXXXXXXXX\nXXXXXXXXX\n");
    EXPECT_FALSE(bitmap->isBlack(9, 0));
    EXPECT_FALSE(bitmap->isBlack(-1, 0));

    // Asks for rows -1 and 0 from column 7 on, which clips to columns 7 and 8 of row 0.
    bitmap->fillWhite(7, -1, 100, 2);
    // Here 2 + INT_MAX would overflow a 32-bit int, yet the fill must just clear row 2.
    bitmap->fillWhite(0, 2, INT_MAX, INT_MAX);
    // Zero width changes nothing.
    bitmap->fillWhite(3, 0, 0, 5);
    EXPECT_EQ(Art(*bitmap), "XXXXXXX..\nXXXXXXXXX\n.........\n");
    bitmap->setPixel(8, 0, true);
    bitmap->setPixel(0, 0, false);
    EXPECT_EQ(Art(*bitmap), ".XXXXXX.X\nXXXXXXXXX\n.........\n");
    bitmap->fillWhite();
    EXPECT_EQ(Art(*bitmap), ".........\n.........\n.........\n");
}

// The pixels only: what stands past the width in a row's last byte and in
// its padding is the system's (the POSIX side's exact bytes are in the
// POSIX file).
TEST(MonoBitmap, GetDIBitsWritesRowsBottomUp)
{
    const auto bitmap = ThreeRowBitmap();
    auto info = Request(33, 3);
    EXPECT_EQ(bitmap->getDIBits(0, 3, nullptr, info.data()), 3);
    // This is the low byte of the size; 33 pixels round up to 64 bits, hence 8 bytes a row.
    EXPECT_EQ(info[20], 24);  // biSizeImage: 3 rows of 8 bytes

    std::vector<std::uint8_t> bits(24, 0xAA);
    info = Request(33, 3);
    ASSERT_EQ(bitmap->getDIBits(0, 3, bits.data(), info.data()), 3);
    EXPECT_EQ(info[20], 24);
    // Two colour entries in blue, green, red, reserved order: index 0 is black and index 1 white.
    EXPECT_EQ(std::vector<std::uint8_t>(info.begin() + 40, info.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(PixelsOnly(bits, 33), PixelsOnly(kThreeRowDib, 33));

    // Part of the rows: DIB rows 1 and 2 (y = 1 and y = 0), clipped at the top.
    std::vector<std::uint8_t> part(24, 0xAA);
    info = Request(33, 3);
    ASSERT_EQ(bitmap->getDIBits(1, 5, part.data(), info.data()), 2);
    // Two rows of 8 bytes were written; the filler after them is dropped.
    part.resize(16);
    EXPECT_EQ(PixelsOnly(part, 33),
              PixelsOnly(std::vector<std::uint8_t>(kThreeRowDib.begin() + 8, kThreeRowDib.end()), 33));
}

TEST(MonoBitmap, GetDIBitsRefusesOtherFormats)
{
    auto bitmap = MonoBitmap::create(33, 3);
    struct Case { const char* what; std::size_t offset; std::uint8_t value; };
    const Case cases[] = {
        {"core header size", 0, 12}, {"other width", 4, 32}, {"top-down", 11, 0xFF},
        {"two planes", 12, 2}, {"8 bits", 14, 8}, {"RLE8", 16, 1}, {"bit fields", 16, 3},
    };
    std::vector<std::uint8_t> bits(24);
    // Each case spoils one byte of a good request. Setting byte 11, the top of the height, to 0xFF
    // gives 0xFF000003, a negative height, which means top-down.
    for (const Case& c : cases) {
        auto info = Request(33, 3);
        info[c.offset] = c.value;
        EXPECT_EQ(bitmap->getDIBits(0, 3, bits.data(), info.data()), 0) << c.what;
        EXPECT_EQ(bitmap->getDIBits(0, 3, nullptr, info.data()), 0) << c.what;
    }
    auto info = Request(33, 3);
    EXPECT_EQ(bitmap->getDIBits(3, 1, bits.data(), info.data()), 0);
    EXPECT_EQ(bitmap->getDIBits(-1, 2, bits.data(), info.data()), 0);
    EXPECT_EQ(bitmap->getDIBits(0, 3, bits.data(), nullptr), 0);
}

TEST(DefaultPalette, HoldsTheTwentyStaticColours)
{
    const Tess::Platform::Palette& palette = Tess::Platform::defaultPalette();
    EXPECT_EQ(palette.version, 0x300);
    ASSERT_EQ(palette.entries.size(), 20u);
    const auto& first = palette.entries.front();
    const auto& last = palette.entries.back();
    EXPECT_EQ(std::vector<int>({first.red, first.green, first.blue, first.flags}), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>({last.red, last.green, last.blue, last.flags}), std::vector<int>({255, 255, 255, 0}));
    // A second call must return the same object.
    EXPECT_EQ(&palette, &Tess::Platform::defaultPalette());
}

} // namespace

/*
 * Checks two readers of DIB colour tables: one looks up the index of a grey level, the other
 * copies the table into a palette. The Dib helper builds a header and colour table without pixels,
 * and setEntry places the colours a test needs. The search writes its index argument only on a
 * match, so tests preset it to a telling value; its result says whether the table could be
 * searched, not whether the grey was found.
 */
#include "plugins/latentimagemarkpack/renderer/DibPalette.h"

#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A DIB info header of the given depth followed by `entries` colour-table
// entries, all white unless set.
struct Dib {
    std::vector<std::uint8_t> bytes;

    // The readers see only the header, so with coloursUsed 0 the caller must allow for the full
    // table of the depth, such as 256 entries for 8 bits.
    Dib(std::uint16_t bitCount, std::size_t entries, std::uint32_t coloursUsed = 0)
        : bytes(40 + 4 * entries, 0xFF)
    {
        std::fill(bytes.begin(), bytes.begin() + 40, std::uint8_t{0});
        // Sets the low bytes of little-endian fields: header size 40, width, height and planes 1,
        // then the bit count at 14 and biClrUsed at 32.
        bytes[0] = 40;
        bytes[4] = 1;
        bytes[8] = 1;
        bytes[12] = 1;
        bytes[14] = static_cast<std::uint8_t>(bitCount);
        bytes[32] = static_cast<std::uint8_t>(coloursUsed);
        bytes[33] = static_cast<std::uint8_t>(coloursUsed >> 8);
        for (std::size_t i = 0; i < entries; ++i)
            bytes[40 + 4 * i + 3] = 0;  // reserved
    }
    // Table entries are stored blue, green, red, reserved, the reverse of the argument order.
    void setEntry(std::size_t i, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        bytes[40 + 4 * i] = blue;
        bytes[40 + 4 * i + 1] = green;
        bytes[40 + 4 * i + 2] = red;
    }
};

TEST(FindPaletteIndex, BlackOnTheCanvasIsIndexZero)
{
    const DibBlock canvas = CreateCanvas(33, 2);
    std::int32_t index = 7;
    ASSERT_TRUE(FindPaletteIndex(canvas.data(), 0, index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(FindPaletteIndex(canvas.data(), 255, index));
    EXPECT_EQ(index, 1);
}

TEST(FindPaletteIndex, AcceptsOnlyFullOneAndEightBitTables)
{
    struct Case { const char* what; Dib dib; };
    Dib fourBit(4, 16);
    // The three tables set up here hold black at index 0, so a search that went ahead would change
    // the index from 5 and be noticed.
    fourBit.setEntry(0, 0, 0, 0);
    Dib shortEightBit(8, 16, 16);  // biClrUsed 16: 16 entries, not 256
    shortEightBit.setEntry(0, 0, 0, 0);
    Dib oneBitThreeUsed(1, 3, 3);
    oneBitThreeUsed.setEntry(0, 0, 0, 0);
    const Case cases[] = {
        {"4-bit", fourBit},
        {"24-bit", Dib(24, 0)},
        {"24-bit with colours used", Dib(24, 2, 2)},
        {"8-bit with 16 colours", shortEightBit},
        {"1-bit with 3 colours", oneBitThreeUsed},
    };
    for (const Case& c : cases) {
        std::int32_t index = 5;
        EXPECT_FALSE(FindPaletteIndex(c.dib.bytes.data(), 0, index)) << c.what;
        EXPECT_EQ(index, 5) << c.what;
    }
    std::int32_t index = 5;
    EXPECT_FALSE(FindPaletteIndex(nullptr, 0, index));
}

TEST(FindPaletteIndex, LastMatchingEntryWinsAndNoMatchKeepsTheIndex)
{
    Dib eightBit(8, 256);
    // Index 200 must win over 3, and the near-black entries after it must not take its place.
    eightBit.setEntry(3, 0, 0, 0);
    eightBit.setEntry(200, 0, 0, 0);
    eightBit.setEntry(201, 0, 0, 1);   // not grey: one channel differs
    eightBit.setEntry(202, 0, 1, 0);
    eightBit.setEntry(203, 1, 0, 0);
    std::int32_t index = 0;
    ASSERT_TRUE(FindPaletteIndex(eightBit.bytes.data(), 0, index));
    EXPECT_EQ(index, 200);

    Dib bothBlack(1, 2);
    bothBlack.setEntry(0, 0, 0, 0);
    bothBlack.setEntry(1, 0, 0, 0);
    index = 0;
    ASSERT_TRUE(FindPaletteIndex(bothBlack.bytes.data(), 0, index));
    EXPECT_EQ(index, 1);

    index = 9;
    ASSERT_TRUE(FindPaletteIndex(bothBlack.bytes.data(), 0x80, index));
    EXPECT_EQ(index, 9);

    // An explicit full count is the same as the implied one.
    Dib counted(1, 2, 2);
    counted.setEntry(1, 0, 0, 0);
    index = 0;
    ASSERT_TRUE(FindPaletteIndex(counted.bytes.data(), 0, index));
    EXPECT_EQ(index, 1);
}

TEST(CreateDibPalette, CopiesColoursFromInfoAndCoreTables)
{
    Dib info(1, 2);
    info.setEntry(0, 0x11, 0x22, 0x33);
    info.setEntry(1, 0x44, 0x55, 0x66);
    // Core header, 1 bit: RGBTRIPLE entries stored blue, green, red.
    const std::uint8_t core[] = {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                                 0x33, 0x22, 0x11, 0x66, 0x55, 0x44};
    // Both headers describe the same two colours, so one set of checks covers 4-byte entries after
    // a 40-byte header and 3-byte entries after a 12-byte one.
    for (const std::uint8_t* header : {static_cast<const std::uint8_t*>(info.bytes.data()), core}) {
        const auto palette = CreateDibPalette(header);
        ASSERT_TRUE(palette.has_value());
        EXPECT_EQ(palette->version, 0x300);
        ASSERT_EQ(palette->entries.size(), 2u);
        EXPECT_EQ(palette->entries[0].red, 0x11);
        EXPECT_EQ(palette->entries[0].green, 0x22);
        EXPECT_EQ(palette->entries[0].blue, 0x33);
        EXPECT_EQ(palette->entries[1].red, 0x44);
        EXPECT_EQ(palette->entries[1].blue, 0x66);
        EXPECT_EQ(palette->entries[0].flags, 0);
        EXPECT_EQ(palette->entries[1].flags, 0);
    }
    // The depth implies 2^4 = 16 entries here, while in the next case biClrUsed 5 replaces the
    // implied 256.
    EXPECT_EQ(CreateDibPalette(Dib(4, 16).bytes.data())->entries.size(), 16u);
    EXPECT_EQ(CreateDibPalette(Dib(8, 5, 5).bytes.data())->entries.size(), 5u);
    // 24-bit pixels need no table, and a depth of 2 is refused even with its four entries present.
    EXPECT_FALSE(CreateDibPalette(Dib(24, 0).bytes.data()).has_value());
    EXPECT_FALSE(CreateDibPalette(Dib(2, 4).bytes.data()).has_value());
}

} // namespace

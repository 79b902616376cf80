/*
 * Checks the conversion of bit strings between symbol widths, for instance from bytes to 3-bit
 * symbols and back. RepackedCount gives the output size and RepackSymbols fills it, while
 * BitOfSymbols reads single bits and serves as a cross-check. Random strings cover the round
 * trips, and fixed values cover the bit order, late starts, and widths that are refused.
 */
#include "patternformat/SymbolPacking.h"

#include "patternformat/SymbolField.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::uint8_t> Repack(const std::vector<std::uint8_t>& from, int fromBits, std::size_t firstBit, int toBits)
{
    std::vector<std::uint8_t> to(RepackedCount(from.size(), fromBits, firstBit, toBits));
    RepackSymbols(from.data(), from.size(), fromBits, firstBit, to.data(), to.size(), toBits);
    return to;
}

} // namespace

// Random byte strings cut into 3-bit symbols and joined again give the bytes
// back; so do symbols cut into single bits. Widths in between round-trip too.
TEST(SymbolPackingTest, RandomStringsRoundTrip)
{
    std::mt19937 random(19521);
    std::uniform_int_distribution<int> byte(0, 255);
    // Lengths run from 0 to 299, so the empty string is tried too.
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(trial % 400));
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(byte(random));
        const std::vector<std::uint8_t> symbols = Repack(bytes, 8, 0, kSymbolBits);
        // This is 8n / 3 rounded up: one byte gives 3 symbols, two give 6 and three give 8.
        ASSERT_EQ(symbols.size(), (8 * bytes.size() + 2) / 3);
        for (std::uint8_t s : symbols)
            ASSERT_LE(s, kSymbolMask);

        std::vector<std::uint8_t> back(bytes.size());
        // The output size comes from the original bytes, not from RepackedCount: one byte becomes
        // three symbols, or 9 bits, and the padding bit would otherwise call for a second byte.
        RepackSymbols(symbols.data(), symbols.size(), kSymbolBits, 0, back.data(), back.size(), 8);
        ASSERT_EQ(back, bytes);

        const std::vector<std::uint8_t> bits = Repack(symbols, kSymbolBits, 0, 1);
        ASSERT_EQ(bits.size(), kSymbolBits * symbols.size());
        for (std::size_t i = 0; i < bits.size(); ++i)
            ASSERT_EQ(bits[i], BitOfSymbols(symbols.data(), symbols.size(), kSymbolBits, i));
        ASSERT_EQ(Repack(bits, 1, 0, kSymbolBits), symbols);

        // Cycles through widths 1 to 8, the last being a plain byte-for-byte case.
        const int width = 1 + trial % 8;
        std::vector<std::uint8_t> again(bytes.size());
        const std::vector<std::uint8_t> cut = Repack(bytes, 8, 0, width);
        RepackSymbols(cut.data(), cut.size(), width, 0, again.data(), again.size(), 8);
        ASSERT_EQ(again, bytes) << "width " << width;
    }
}

// Bits count from the highest of each symbol, so 5 reads 1, 0, 1. Starting at bit 2 of 0xFF 0x00
// leaves six ones and eight zeros: symbols 7, 7, 0, 0 and a last one made of two bits and a
// padding zero.
TEST(SymbolPackingTest, EdgesOfTheString)
{
    const std::uint8_t symbols[] = {5, 0xFA};   // only the low 3 bits of 0xFA (010) count
    const struct {
        std::size_t bit;
        int value;
    } bits[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {100, 0}};
    for (const auto& b : bits)
        EXPECT_EQ(BitOfSymbols(symbols, 2, kSymbolBits, b.bit), b.value) << b.bit;

    // From a later first bit; a start at or past the end gives nothing.
    EXPECT_EQ(Repack({0xFF, 0x00}, 8, 2, 3), (std::vector<std::uint8_t>{7, 7, 0, 0, 0}));
    // Two bytes end at bit 16. Starting at 17 must also give 0, where an unsigned subtraction
    // would wrap to a huge count.
    EXPECT_EQ(RepackedCount(2, 8, 16, 3), 0u);
    EXPECT_EQ(RepackedCount(2, 8, 17, 3), 0u);

    std::uint8_t out[1];
    // Widths 0 and 9 lie just outside the accepted 1 to 8, once as the source width and once as
    // the target.
    EXPECT_THROW(RepackSymbols(symbols, 2, 0, 0, out, 1, 3), std::invalid_argument);
    EXPECT_THROW(RepackSymbols(symbols, 2, 3, 0, out, 1, 9), std::invalid_argument);
}

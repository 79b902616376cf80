#include "plugins/latentimagemarkpack/renderer/BitReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string Read(BitReader& reader, int bits)
{
    std::string out;
    for (int i = 0; i < bits; ++i)
        out += reader.ReadBit() != 0 ? '1' : '0';
    return out;
}

} // namespace

TEST(BitReaderTest, ReadsEachSymbolFromItsTopBitThenGivesZerosPastTheEnd)
{
    BitReader reader;
    const std::uint8_t symbols[] = {5, 2, 0xFE};  // only the low 3 bits of 0xFE (110) count
    reader.Append(symbols, 3);
    EXPECT_EQ(Read(reader, 9), "101" "010" "110");
    EXPECT_EQ(Read(reader, 4), "0000");

    // Appending continues the buffer; the read position stays where it was.
    reader.Append(7);
    EXPECT_EQ(reader.SymbolCount(), 4u);
    EXPECT_EQ(Read(reader, 3), "000");
}

TEST(BitReaderTest, OtherSymbolWidths)
{
    BitReader reader(8);
    reader.Append(0xA5);
    EXPECT_EQ(Read(reader, 10), "10100101" "00");
    EXPECT_THROW(BitReader(0), std::invalid_argument);
    EXPECT_THROW(BitReader(9), std::invalid_argument);
}

#include "patternformat/BlockIdentifier.h"

#include <gtest/gtest.h>

#include <vector>

// Every 18-bit identifier survives the trip through its six symbols, and
// splits into its offset and check byte.
TEST(BlockIdentifierTest, EveryIdentifierRoundTripsThroughItsSymbols)
{
    for (std::uint32_t identifier = 0; identifier < (1u << kIdentifierBits); ++identifier) {
        const std::array<std::uint8_t, kIdentifierSymbols> symbols = IdentifierSymbols(identifier);
        ASSERT_EQ(IdentifierFromSymbols(symbols), identifier);
        const auto check = static_cast<std::uint32_t>(IdentifierCheckByte(identifier));
        ASSERT_EQ(MakeBlockIdentifier(IdentifierOffset(identifier), check), identifier);
    }
    EXPECT_EQ(IdentifierSymbols(0x12345), (std::array<std::uint8_t, kIdentifierSymbols>{2, 2, 1, 5, 0, 5}));
    EXPECT_EQ(IdentifierOffset(MakeBlockIdentifier(kStreamOffsetLimit - 1, 0xFF)), 1023);
    EXPECT_EQ(kCheckChunkBytes * 8, static_cast<std::size_t>(kCheckChunkSymbols * kSymbolBits));
}

// The check byte of an offset covers the six bytes of its 16-symbol chunk;
// bytes past the payload count as 0.
TEST(BlockIdentifierTest, CheckByteCoversTheChunkOfTheOffset)
{
    std::vector<std::uint8_t> payload(20);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(1u << (i % 8));
    const struct {
        int offset;
        std::uint8_t check;
    } cases[] = {
        {0, 0xAA ^ 0x3F},    // bytes 0-5
        {15, 0xAA ^ 0x3F},
        {16, 0xAA ^ 0xCF},   // bytes 6-11: 0x40 0x80 0x01 0x02 0x04 0x08
        {32, 0xAA ^ 0xF3},   // bytes 12-17: 0x10 0x20 0x40 0x80 0x01 0x02
        {48, 0xAA ^ 0x0C},   // bytes 18-19, then zeros
        {64, 0xAA},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckByte(payload.data(), payload.size(), c.offset), c.check) << c.offset;
}

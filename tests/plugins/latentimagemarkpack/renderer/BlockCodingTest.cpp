/*
 * Checks the coding of group maps and data blocks into 3-bit symbols. DataPositions takes a coded
 * block apart again, tests the parity of its codewords and hands back the data symbols, so that
 * the tests compare plain data. The data block tests share one payload, built anew by the fixture
 * for each of them. The block calls count down the stream symbols left, and CodeDataBlock also
 * moves the stream offset on.
 */
#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"

#include "plugins/latentimagemarkpack/renderer/BitReader.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"
#include "support/GaloisField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Splits the symbols a block appended into its codewords and returns their
// data positions in order; every codeword must vanish at the generator's
// roots alpha^1 .. alpha^(n-k) of GF(8), x^3 + x + 1 (checked independently
// of the codec).
std::vector<std::uint8_t> DataPositions(const Tess::Vector<std::uint8_t>& symbols, int symbolCount)
{
    const GaloisField field{3, 0xB};
    const CodewordSplit split = SplitCodewords(symbolCount);
    std::vector<std::uint8_t> data;
    std::size_t at = 0;
    for (int c = 0; c < split.count; ++c) {
        const CodewordShape shape = ShapeOfCodeword(split.lengths[c]);
        for (int root = 1; root <= shape.parity; ++root)
            EXPECT_EQ(field.Evaluate(symbols.data() + at, static_cast<std::size_t>(shape.length), field.AlphaPower(root)), 0)
                << "codeword " << c;
        // Data symbols lead each codeword and parity follows, so the first shape.data symbols are
        // kept while the position steps over the whole length.
        data.insert(data.end(), symbols.begin() + static_cast<std::ptrdiff_t>(at),
                    symbols.begin() + static_cast<std::ptrdiff_t>(at) + shape.data);
        at += static_cast<std::size_t>(shape.length);
    }
    // The codewords must use up the appended symbols exactly, or the split and the encoder
    // disagree.
    EXPECT_EQ(at, symbols.size());
    return data;
}

std::vector<std::uint8_t> IdentifierSymbols(std::uint32_t identifier)
{
    std::vector<std::uint8_t> symbols;
    // Six octal digits, highest first, cover 18 bits: 0x12345 gives 2, 2, 1, 5, 0, 5.
    for (int shift = 15; shift >= 0; shift -= 3)
        symbols.push_back(static_cast<std::uint8_t>((identifier >> shift) & 7));
    return symbols;
}

} // namespace

TEST(BlockCodingTest, GroupMapCodesInto48Bits)
{
    RenderState state;
    std::uint8_t flags[16] = {};
    for (std::uint8_t& f : flags)
        f = 1;
    BitReader reader;
    // Seventeen one bits, as many as the sixteen flags plus the true argument, fill five symbols
    // and leave 110 = 6 in the sixth.
    ASSERT_EQ(EncodeGroupMap(state, flags, true, reader), 1);
    ASSERT_EQ(reader.SymbolCount(), 16u);
    // Map symbols in the data positions (3, 2 and 1 of them), then two zeros.
    EXPECT_THAT(DataPositions(reader.Symbols(), 16), ElementsAre(7, 7, 7, 7, 7, 6, 0, 0));
}

class DataBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyIntoSlot(state.record, TrackingRecord::kSerialOffset, "SN12345", 10);
        CopyIntoSlot(state.record, TrackingRecord::kUserOffset, "alice", 20);
        ASSERT_EQ(BuildPayload(state, kPayloadCapacityBits, kPayloadHeaderValue, stream.data(), stream.size(), length), 1);
    }

    // Six bytes are 48 bits, as are sixteen 3-bit symbols, so each group of sixteen stream symbols
    // has its own six payload bytes: offset 16 starts at byte 6, offset 32 at byte 12.
    std::uint8_t PayloadXor(std::size_t first) const
    {
        std::uint8_t x = 0;
        for (std::size_t i = first; i < first + 6; ++i)
            x = static_cast<std::uint8_t>(x ^ state.payloadArea[i]);
        return x;
    }

    RenderState state;
    std::vector<std::uint8_t> stream = std::vector<std::uint8_t>(kSymbolStreamSize);
    int length = 0;
};

TEST_F(DataBlockTest, IdentifierChecksTheSixBytesOfItsSixteenSymbolGroup)
{
    EXPECT_EQ(BlockIdentifier(state, 0), 0u * 256 + (PayloadXor(0) ^ 0xAAu));
    EXPECT_EQ(BlockIdentifier(state, 16), 16u * 256 + (PayloadXor(6) ^ 0xAAu));
    // Offset 31 is still in the second group (31 / 16 = 1), so the check byte repeats while the
    // offset part changes.
    EXPECT_EQ(BlockIdentifier(state, 31), 31u * 256 + (PayloadXor(6) ^ 0xAAu));
    EXPECT_EQ(BlockIdentifier(state, 32), 32u * 256 + (PayloadXor(12) ^ 0xAAu));
    // Past the payload the area is zero: the check byte is 0xAA.
    EXPECT_EQ(BlockIdentifier(state, 1008), 1008u * 256 + 0xAAu);
}

TEST_F(DataBlockTest, FullBlockAtOffsetZeroCarriesIdentifierAndSixteenStreamSymbols)
{
    const std::uint32_t identifier = BlockIdentifier(state, 0);
    EXPECT_EQ(identifier, PayloadXor(0) ^ 0xAAu);
    BitReader reader;
    int left = length;
    ASSERT_EQ(EncodeBlockSymbols(state, stream.data(), 48, identifier, reader, left), 1);
    // Of the 22 data positions in 48 symbols the identifier takes six, which leaves sixteen for
    // the stream.
    EXPECT_EQ(left, length - 16);
    ASSERT_EQ(reader.SymbolCount(), 48u);

    std::vector<std::uint8_t> expected = IdentifierSymbols(identifier);
    expected.insert(expected.end(), stream.begin(), stream.begin() + 16);
    EXPECT_THAT(DataPositions(reader.Symbols(), 48), ElementsAreArray(expected));

    // The module pass reads exactly 3 * 48 bits of symbols.
    for (int i = 0; i < 3 * 48; ++i)
        reader.ReadBit();
    EXPECT_EQ(reader.BitsRead(), 144u);
}

TEST_F(DataBlockTest, StreamRunningOutLeavesZeroDataPositions)
{
    BitReader reader;
    int left = 5;
    const std::uint8_t* tail = stream.data() + length - 5;
    ASSERT_EQ(EncodeBlockSymbols(state, tail, 48, 0x12345, reader, left), 1);
    EXPECT_EQ(left, 0);
    std::vector<std::uint8_t> expected = IdentifierSymbols(0x12345);
    expected.insert(expected.end(), tail, tail + 5);
    // Six identifier and five stream symbols fill 11 of the 22 data positions; the other 11 must
    // be zero.
    expected.resize(22, 0);
    EXPECT_THAT(DataPositions(reader.Symbols(), 48), ElementsAreArray(expected));
}

TEST_F(DataBlockTest, PayloadRepeatsFromOffsetZeroAfterItsLastSymbols)
{
    // Blocks of 18 symbols carry 2 stream symbols each.
    int offset = 0;
    int left = length;
    std::vector<int> offsets;
    std::vector<std::uint8_t> carried;
    // Rounds up the two-symbol steps and adds one block, so that the last block is the one that
    // starts over at offset 0: a length of 126 would give 64 blocks.
    const int blocks = (length + 1) / 2 + 1;
    for (int b = 0; b < blocks; ++b) {
        offsets.push_back(offset);
        BitReader reader;
        const std::uint32_t identifier = BlockIdentifier(state, offset);
        ASSERT_EQ(CodeDataBlock(state, stream.data(), length, 18, offset, left, reader), 1);
        const std::vector<std::uint8_t> data = DataPositions(reader.Symbols(), 18);
        ASSERT_EQ(data.size(), 8u);
        EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 6), IdentifierSymbols(identifier));
        carried.insert(carried.end(), data.begin() + 6, data.end());
    }
    // Every offset advanced by 2 until the stream was used up, then 0 again.
    for (int b = 0; b + 1 < blocks; ++b)
        EXPECT_EQ(offsets[b], 2 * b);
    EXPECT_EQ(offsets.back(), 0);
    // Compares just the first length symbols: an odd length leaves a filler symbol before the
    // wrap, and the extra block repeats the start.
    EXPECT_TRUE(std::equal(stream.begin(), stream.begin() + length, carried.begin()));
    EXPECT_EQ(offset, 2);
    // The wrap refills the count to the full length before the extra block takes its two symbols.
    EXPECT_EQ(left, length - 2);
}

TEST_F(DataBlockTest, CountsThatFormNoCodeword)
{
    // Having no codeword is not a failure: the call returns 1, appends nothing and takes nothing
    // from the stream.
    for (int count : {0, 1, 2, 49}) {
        BitReader reader;
        int left = length;
        EXPECT_EQ(EncodeBlockSymbols(state, stream.data(), count, 0, reader, left), 1) << count;
        EXPECT_EQ(reader.SymbolCount(), 0u) << count;
        EXPECT_EQ(left, length) << count;
    }
}

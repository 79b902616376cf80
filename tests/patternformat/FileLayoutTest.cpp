/*
 * Pins the byte layout of the payload header and the pattern file header, and the size of the
 * pattern data. The header checks pass each field's offset and width, in file order, to a helper
 * that walks them with a running end position. The data length is checked against worked sizes up
 * to the largest 32-bit dimensions.
 */
#include "patternformat/PatternFileFormat.h"
#include "patternformat/PayloadFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Field {
    std::size_t offset, size;
};

// Fields given in order must follow one another without overlapping and end
// inside `total` bytes.
void ExpectOrderedWithin(const std::vector<Field>& fields, std::size_t total)
{
    std::size_t end = 0;
    for (const Field& f : fields) {
        // Gaps between fields are allowed; only a start before the previous field's end fails.
        EXPECT_GE(f.offset, end) << "field at " << f.offset;
        end = f.offset + f.size;
    }
    EXPECT_LE(end, total);
}

} // namespace

TEST(FileLayoutTest, HeaderFieldsFollowOneAnother)
{
    ExpectOrderedWithin({{PayloadHeader::kPayloadLengthOffset, 2}, {PayloadHeader::kHeaderLengthOffset, 2},
                         {PayloadHeader::kFormatKindOffset, 1}, {PayloadHeader::kCapacityOffset, 2},
                         {PayloadHeader::kHeaderValueOffset, 2}, {PayloadHeader::kFormatVersionOffset, 2}},
                        PayloadHeader::kSize);
    ExpectOrderedWithin({{PatternFileHeader::kMagicOffset, sizeof kPatternFileMagic},
                         {PatternFileHeader::kHeaderLengthOffset, 4}, {PatternFileHeader::kDataLengthOffset, 4},
                         {PatternFileHeader::kWidthOffset, 4}, {PatternFileHeader::kHeightOffset, 4}},
                        PatternFileHeader::kSize);
    EXPECT_EQ(kPayloadCapacityBytes, 375u);
    EXPECT_EQ(kPatternFileMagic[0], 0x1B);
}

// S = ceil(width / 32) x 4 x height: whole 32-bit words a row, and a row's
// stored bytes always fit its words.
TEST(FileLayoutTest, DataLengthIsWholeWordsARow)
{
    // Width 33 needs two words, so two rows take 2 x 4 x 2 = 16 bytes, while 4960 is exactly 155
    // words. The largest width rounds up to 0x4000000 words, where adding 31 in 32-bit signed
    // arithmetic would overflow.
    const struct {
        std::int32_t width, height;
        std::uint64_t length;
    } cases[] = {
        {1, 1, 4}, {32, 1, 4}, {33, 2, 16}, {1001, 777, 32ull * 4 * 777}, {4960, 7016, 155ull * 4 * 7016},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x4000000ull * 4 * 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PatternDataLength(c.width, c.height), c.length) << c.width << " x " << c.height;
        // Widening the height makes the product 64 bits wide, which the last case needs.
        EXPECT_LE(PatternFileRowBytes(c.width) * static_cast<std::uint64_t>(c.height), c.length);
    }
}

/*
 * Checks how a count of 3-bit symbols is cut into codewords and how many data symbols the cut
 * leaves room for. SplitCodewords gives a list of lengths, and ShapeOfCodeword turns each length
 * into its data and parity parts. Fixed tables pin the exact splits, then a sweep over block
 * counts and length limits checks the rules that hold for whatever split comes back.
 */
#include "patternformat/CodewordLayout.h"

#include "patternformat/SymbolField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using ::testing::ElementsAreArray;

namespace {

std::vector<int> Lengths(const CodewordSplit& split)
{
    // Only the first split.count entries of the lengths belong to the split, so a failed split,
    // with count 0, gives an empty list.
    return {split.lengths.begin(), split.lengths.begin() + split.count};
}

} // namespace

TEST(CodewordLayoutTest, CodewordShapes)
{
    // Length 7 alone has four parity symbols, so it carries less data than length 6 (3 against 4).
    // That is why 48 symbols hold 22 data symbols and 45 hold only 19.
    const int expected[][3] = {{3, 1, 2}, {4, 2, 2}, {5, 3, 2}, {6, 4, 2}, {7, 3, 4}};  // length, data, parity
    for (const auto& e : expected) {
        const CodewordShape shape = ShapeOfCodeword(e[0]);
        EXPECT_EQ(shape.length, e[0]);
        EXPECT_EQ(shape.data, e[1]);
        EXPECT_EQ(shape.parity, e[2]);
    }
    EXPECT_THROW(ShapeOfCodeword(2), std::out_of_range);
    EXPECT_THROW(ShapeOfCodeword(8), std::out_of_range);
}

TEST(CodewordLayoutTest, CodewordSplitOfEveryBlockSymbolCount)
{
    // Block symbol count, codewords, data capacity (identifier + payload symbols).
    struct Case {
        int symbols;
        std::vector<int> codewords;
        int capacity;
    };
    const Case cases[] = {
        {18, {7, 7, 4}, 8},
        {21, {7, 7, 7}, 9},
        {24, {7, 7, 7, 3}, 10},
        {27, {7, 7, 7, 6}, 13},
        {30, {7, 7, 7, 4, 5}, 14},
        {33, {7, 7, 7, 7, 5}, 15},
        {36, {7, 7, 7, 7, 4, 4}, 16},
        {39, {7, 7, 7, 7, 7, 4}, 17},
        {42, {7, 7, 7, 7, 7, 7}, 18},
        {45, {7, 7, 7, 7, 7, 7, 3}, 19},
        {48, {7, 7, 7, 7, 7, 7, 6}, 22},
        {16, {7, 4, 5}, 8},  // the group map
        {3, {3}, 1},
        {8, {4, 4}, 4},
        {9, {4, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbols);
        const CodewordSplit split = SplitCodewords(c.symbols);
        EXPECT_THAT(Lengths(split), ElementsAreArray(c.codewords));
        // Worked example: 16 symbols split into 7, 4 and 5, which carry 3 + 2 + 3 = 8 data
        // symbols.
        int capacity = 0;
        for (int length : Lengths(split))
            capacity += ShapeOfCodeword(length).data;
        EXPECT_EQ(capacity, c.capacity);
    }
    // Counts below the shortest codeword or above the largest block yield an empty split, not an
    // exception as ShapeOfCodeword throws.
    for (int outside : {0, 1, 2, 49, 60})
        EXPECT_EQ(SplitCodewords(outside).count, 0) << outside;
}

// Whenever a split exists its codewords cover the count exactly and none
// exceeds the maximum, and with the renderer's maximum every block count
// splits. The shape table runs through the lengths in order, each codeword
// fits the field and carries at least one data symbol.
TEST(CodewordLayoutTest, SplitsCoverTheirCountWithinTheMaximum)
{
    for (int maxLength = kShortestCodeword; maxLength <= kLongestCodeword; ++maxLength)
        for (int count = kMinBlockSymbols; count <= kMaxBlockSymbols; ++count) {
            SCOPED_TRACE(testing::Message() << count << " symbols, at most " << maxLength);
            const CodewordSplit split = SplitCodewords(count, maxLength);
            if (maxLength == kMaxCodewordLength) {
                ASSERT_GT(split.count, 0);
            }
            // Under a smaller maximum a count may have no split at all: codewords of 3 alone
            // cannot add up to 20.
            if (split.count == 0)
                continue;
            int covered = 0;
            for (int length : Lengths(split)) {
                EXPECT_LE(length, maxLength);
                covered += length;
            }
            EXPECT_EQ(covered, count);
        }
    int expectedLength = kShortestCodeword;
    for (const CodewordShape& shape : kCodewordShapes) {
        EXPECT_EQ(shape.length, expectedLength++);
        EXPECT_EQ(shape.data + shape.parity, shape.length);
        EXPECT_GE(shape.data, 1);
        // Powers of alpha repeat after kFieldPeriod steps, so in a longer codeword two positions
        // would look the same to the parity checks.
        EXPECT_LE(shape.length, kFieldPeriod);
    }
    EXPECT_EQ(kMaxCodewordLength, kLongestCodeword);
}

/*
 * Checks the map that tells which of the 16 groups of a block are usable, in both directions.
 * GroupMapSymbols packs the flags and an all-usable flag into six 3-bit symbols; ReadGroupMap
 * takes eight data positions, unpacks the flags and refuses contradictory maps. DataPositions
 * bridges the two sizes.
 */
#include "patternformat/GroupMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::ElementsAreArray;

namespace {

std::array<std::uint8_t, kGroupMapDataPositions> DataPositions(const std::array<std::uint8_t, kGroupMapSymbols>& map)
{
    // Zero-initialised because the map fills only the first six positions, and the reader refuses
    // a map whose last two are not 0.
    std::array<std::uint8_t, kGroupMapDataPositions> data{};
    std::copy(map.begin(), map.end(), data.begin());
    return data;
}

} // namespace

TEST(GroupMapTest, GroupMapSymbols)
{
    struct Case {
        std::vector<int> setFlags;
        bool allUsable;
        std::vector<std::uint8_t> symbols;
    };
    // Flags go three to a symbol, highest bit first: flag 5 is the low bit of symbol 1 (value 1)
    // and flag 7 the middle bit of symbol 2 (value 2). The last symbol holds flag 15 (4), the
    // all-usable flag (2) and a zero bit. The writer takes the all-usable flag as given, even with
    // no group set.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true, {7, 7, 7, 7, 7, 6}},
        {{}, false, {0, 0, 0, 0, 0, 0}},
        {{0}, false, {4, 0, 0, 0, 0, 0}},
        {{5, 7}, false, {0, 1, 2, 0, 0, 0}},
        {{15}, false, {0, 0, 0, 0, 0, 4}},
        {{}, true, {0, 0, 0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        std::uint8_t flags[16] = {};
        for (int f : c.setFlags)
            flags[f] = 1;
        EXPECT_THAT(GroupMapSymbols(flags, c.allUsable), ElementsAreArray(c.symbols));
    }
}

// Every set of flags with its true all-usable flag reads back as it was written.
TEST(GroupMapTest, EveryMapReadsBack)
{
    // All 65536 combinations, with bit g of set standing for group g.
    for (unsigned set = 0; set < (1u << kGroups); ++set) {
        std::uint8_t flags[kGroups] = {};
        for (int g = 0; g < kGroups; ++g)
            flags[g] = static_cast<std::uint8_t>(set >> g & 1);
        bool read[kGroups] = {};
        ASSERT_TRUE(ReadGroupMap(DataPositions(GroupMapSymbols(flags, set == (1u << kGroups) - 1)), read)) << set;
        for (int g = 0; g < kGroups; ++g)
            ASSERT_EQ(read[g], flags[g] != 0) << set << " group " << g;
    }
}

// Maps that cannot have been written are refused.
TEST(GroupMapTest, InconsistentMapsAreRefused)
{
    // Each row breaks one rule. In the first, the last symbol is 2, so all-usable is set while
    // group 15 is not; in the second it is 4, the reverse.
    const struct {
        const char* what;
        std::array<std::uint8_t, kGroupMapDataPositions> data;
    } cases[] = {
        {"all-usable flag without every group", {7, 7, 7, 7, 7, 2, 0, 0}},
        {"every group without the all-usable flag", {7, 7, 7, 7, 7, 4, 0, 0}},
        {"zero bit set", {0, 0, 0, 0, 0, 1, 0, 0}},
        {"seventh data position set", {0, 0, 0, 0, 0, 0, 3, 0}},
        {"eighth data position set", {0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        bool flags[kGroups] = {};
        EXPECT_FALSE(ReadGroupMap(c.data, flags)) << c.what;
    }
}

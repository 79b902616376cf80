/*
 * Converts between the group flags and the 3-bit symbols of a group map. Both directions pass
 * through an array holding one bit per byte, which RepackSymbols packs or unpacks, so they share
 * one bit order. Reading also checks the redundancy that writing puts in.
 */
#include "patternformat/GroupMap.h"

#include "patternformat/SymbolPacking.h"

namespace {

// The map's bits: the 16 group flags, the all-usable flag, one zero bit.
constexpr int kAllUsableBit = kGroups;
constexpr int kMapValueBits = kGroupMapSymbols * kSymbolBits;
static_assert(kAllUsableBit + 2 == kMapValueBits, "16 flags, the all-usable flag and a zero bit");

} // namespace

std::array<std::uint8_t, kGroupMapSymbols> GroupMapSymbols(const std::uint8_t (&flags)[kGroups], bool allUsable)
{
    std::uint8_t bits[kMapValueBits] = {};
    for (int g = 0; g < kGroups; ++g)
        bits[g] = flags[g] != 0 ? 1 : 0;
    bits[kAllUsableBit] = allUsable ? 1 : 0;
    std::array<std::uint8_t, kGroupMapSymbols> symbols{};
    // With only flags 0 and 2 set, the first symbol is binary 101, or 5, and the others are 0.
    RepackSymbols(bits, kMapValueBits, 1, 0, symbols.data(), symbols.size(), kSymbolBits);
    return symbols;
}

bool ReadGroupMap(const std::array<std::uint8_t, kGroupMapDataPositions>& data, bool (&flags)[kGroups])
{
    std::uint8_t bits[kMapValueBits] = {};
    RepackSymbols(data.data(), kGroupMapSymbols, kSymbolBits, 0, bits, kMapValueBits, 1);
    for (int unused = kGroupMapSymbols; unused < kGroupMapDataPositions; ++unused)
        if (data[static_cast<std::size_t>(unused)] != 0)
            return false;
    if (bits[kMapValueBits - 1] != 0)
        return false;
    bool all = true;
    // The flags are written before the final comparison, so they may have changed even when the
    // result is false.
    for (int g = 0; g < kGroups; ++g) {
        flags[g] = bits[g] != 0;
        all = all && flags[g];
    }
    return (bits[kAllUsableBit] != 0) == all;
}

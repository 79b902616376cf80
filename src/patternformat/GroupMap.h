#pragma once

#include "patternformat/BlockGeometry.h"
#include "patternformat/SymbolField.h"

#include <array>
#include <cstdint>

// The group map of a data block: which of its 16 groups carry data. The 16
// flags, an all-usable flag and a zero bit make six 3-bit symbols, three
// flags to a symbol, the first of each three its most significant bit:
// (f0 f1 f2) (f3 f4 f5) ... (f12 f13 f14) (f15 all 0).
// They fill the data positions of the codewords of a 16-symbol split (7 4 5:
// eight data positions) in order; the last two positions stay 0. The 48
// coded bits lie in the map bands (BlockGeometry.h).

constexpr int kGroupMapSymbols = 6;
constexpr int kGroupMapCodedSymbols = kMapBits / kSymbolBits;
constexpr int kGroupMapDataPositions = 8;

// The six map symbols. A flag counts as set when it is not 0.
std::array<std::uint8_t, kGroupMapSymbols> GroupMapSymbols(const std::uint8_t (&flags)[kGroups], bool allUsable);

// The flags of a map read back from the eight data positions of its
// codewords (symbols 0 .. 7). Fills `flags` and returns true when the map is
// consistent: the two unused positions and the zero bit are 0, and the
// all-usable flag is set exactly when every group flag is.
bool ReadGroupMap(const std::array<std::uint8_t, kGroupMapDataPositions>& data, bool (&flags)[kGroups]);

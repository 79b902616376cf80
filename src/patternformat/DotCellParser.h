#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A dot cell in its parsed form: pairs of 32-bit integers one after the other
// (x, then y), in text order. The first pair is the tile size {w,h}; each
// following pair is a dot position (x column, y row) in the tile; the pair
// (-1,-1) ends the dots when present. The tile repeats over the whole page
// from its top-left corner.

constexpr std::int32_t kCellListEnd = -1;   // both values of the closing pair

inline bool IsCellListEnd(std::int32_t x, std::int32_t y)
{
    return x == kCellListEnd && y == kCellListEnd;
}

// Parses a dot-cell string such as "{6,6},{3,0},{0,3},{-1,-1}".
//
// The text is split at every comma. A piece holding "{" sets x from the number
// after its first "{"; otherwise a piece holding "}" sets y from the number
// before its first "}"; a piece with neither brace is ignored. Every second
// counted piece appends the pair (x, y). x and y start at -1 and are not reset
// between pairs, so a number that cannot be read keeps the previous value. A
// leftover single piece adds nothing; no terminator is added.
//
// A number is read as formatted stream input reads an int: leading white
// space is skipped, one optional sign is accepted, digits are read up to the
// first other character; no digits, or a value beyond 32 bits, is a failed read.
std::vector<std::int32_t> ParseDotCells(std::string_view text);

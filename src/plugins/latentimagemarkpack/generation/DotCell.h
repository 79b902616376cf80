#pragma once

#include "platform/FrameAllocator.h"

#include <cstdint>
#include <string_view>

// A dot cell in its parsed form: pairs of 32-bit integers one after the other
// (x, then y), in text order. The first pair is the tile size {w,h}; each
// following pair is a dot position (x column, y row) in the tile; the pair
// (-1,-1) ends the dots when present.
using CellList = Tess::Vector<std::int32_t>;

// Parses a dot-cell string such as "{6,6},{3,0},{0,3},{-1,-1}".
//
// The text is split at every comma. A piece holding "{" sets x from the number
// after its first "{"; otherwise a piece holding "}" sets y from the number
// before its first "}"; a piece with neither brace is ignored. Every second
// counted piece appends the pair (x, y). x and y start at -1 and are not reset
// between pairs, so a number that cannot be read keeps the previous value. A
// leftover single piece adds nothing; no terminator is added.
CellList ParseDotCellString(std::string_view text);

// The list as the renderer takes it: null when empty, otherwise the address of
// its first integer. A list that does not end with (-1,-1) gets that pair
// appended first, so the renderer always finds the end of the dots.
const std::int32_t* CellsForRenderer(CellList& cells);

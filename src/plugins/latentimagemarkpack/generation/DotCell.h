#pragma once

#include "patternformat/DotCellParser.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>
#include <string_view>

// A dot cell in its parsed form (patternformat/DotCellParser.h) on the
// framework heap, as generation hands it to the renderer.
using CellList = Tess::Vector<std::int32_t>;

// ParseDotCells into a CellList.
CellList ParseDotCellString(std::string_view text);

// The list as the renderer takes it: null when empty, otherwise the address of
// its first integer. A list that does not end with (-1,-1) gets that pair
// appended first, so the renderer always finds the end of the dots.
const std::int32_t* CellsForRenderer(CellList& cells);

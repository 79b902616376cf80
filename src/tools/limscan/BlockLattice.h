#pragma once

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/PageMap.h"

#include <cstdint>
#include <vector>

// The gutters between blocks: in the 19 x 19 repeat of module(r, c) positions
// (BlockGeometry.h) rows 12 and 13 and columns 17 and 18 hold no module.
constexpr std::int32_t kLatticeRepeat = 19;
constexpr std::int32_t kGutterRows[2] = {12, 13};
constexpr std::int32_t kGutterColumns[2] = {17, 18};

// Every block origin of the page's block lattice ((0, -114) and every point
// whole steps of (228, 0) and (114, 114) away, in page pixels) whose block,
// gutters included, maps through `map` into the image at least `margin`
// pixels from its edges.
std::vector<PagePoint> BlocksInImage(const PageMap& map, std::int32_t width, std::int32_t height, double margin);

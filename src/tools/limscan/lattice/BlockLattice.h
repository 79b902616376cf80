#pragma once

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/lattice/PageMap.h"
#include "tools/patternfile/PatternFile.h"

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

// Whether the block at `block`, gutters included, maps through `map` into
// the image at least `margin` pixels from its edges.
bool BlockInImage(const PageMap& map, PagePoint block, std::int32_t width, std::int32_t height, double margin);

// A block origin's place in the lattice: band b (oy = -114 + 114 b) and step
// a along it (ox = 114 b + 228 a).
struct LatticeIndex {
    std::int64_t a = 0, b = 0;
};
LatticeIndex IndexOf(PagePoint block);
// One number for each block origin of pages up to 2^31 pixels each way.
std::int64_t BlockKey(PagePoint block);

// The gutter positions of one block (rows 12 and 13, columns 17 and 18 of its
// repeat), as table positions.
std::vector<BlockOffset> GutterOffsets();

// Black pixels in the inner diamonds (|dx| + |dy| <= 4: nearer than the
// neighbouring modules' rims) of the given gutter positions of the blocks.
long long GutterInk(const PatternImage& image, const PageMap& map, const std::vector<PagePoint>& blocks,
                    const std::vector<BlockOffset>& gutters);
constexpr int kGutterReach = kDiamondRadius - 2;

// Up to `count` of the blocks, spread evenly over the list.
std::vector<PagePoint> SpreadSample(const std::vector<PagePoint>& blocks, std::size_t count);

// Pixel (x, y) of the image is black; outside the image is white paper.
inline bool BlackAt(const PatternImage& image, std::int32_t x, std::int32_t y)
{
    return x >= 0 && y >= 0 && x < image.widthPx() && y < image.heightPx() && image.isBlack(x, y);
}

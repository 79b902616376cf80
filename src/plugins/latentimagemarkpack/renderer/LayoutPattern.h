#pragma once

#include "plugins/latentimagemarkpack/renderer/RenderState.h"

#include <array>
#include <cstdint>

// Page layout of the pattern: staggered blocks of diamond modules over the
// whole canvas, each module filled with the background cells or the word
// cells. Outside the data areas a module follows the word mask at its centre
// (this draws the latent word); in blocks with room on the background the data
// square carries the tracking code, one bit per module (1 = word cells,
// 0 = background cells), and two bands beside it carry the block's group map.
// Selected blocks get seven solid diamond markers in the gutters.

// A position inside a block, in module-pitch units of 3 pixels: table entry
// (tx, ty) of a block with origin (ox, oy) is canvas pixel (ox + 3 tx, oy + 3 ty).
struct BlockOffset {
    std::int32_t tx;
    std::int32_t ty;
};

// Module (r, c) of a block's lattice: rows r run from the left corner towards
// the bottom corner, columns c towards the top corner.
constexpr BlockOffset ModuleAt(std::int32_t r, std::int32_t c)
{
    return {14 + 2 * r + 2 * c, 42 + 2 * r - 2 * c};
}

// The 144 modules of the data square, entry 12 r + c = module (r, c).
extern const std::array<BlockOffset, 144> kModuleOffsets;

// The 83 frame positions, in drawing order:
//   0-11 map band first row, 12-23 map band second row, 24-35 quiet row,
//   36-47 quiet column, 48-59 map band first column, 60-71 map band second
//   column, 72-75 corner modules, 76-82 solid marker centres.
extern const std::array<BlockOffset, 83> kFrameOffsets;

// Lattice geometry, pixels.
constexpr std::int32_t kBandStepPx = 114;    // between bands of blocks
constexpr std::int32_t kBlockStepPx = 228;   // between blocks of a band
constexpr std::int32_t kDataReachPx = 456;   // a data block needs ox + 456 < width
constexpr std::int32_t kEdgeReachPx = 684;   // marker rule: distance to the right and bottom edges

// Lays the whole canvas of `state` out with the word mask already attached.
// Either cell list may be null, which draws no dots for the modules that
// choose it. Builds the payload first. Returns 1, or 0 when the mask is
// missing, the payload cannot be built or memory runs out.
int LayoutPattern(RenderState& state, const std::int32_t* backgroundCells, const std::int32_t* wordCells);

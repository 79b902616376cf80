#pragma once

#include <cstdint>

// Page geometry of the pattern at 600 dots per inch. Blocks of modules cover
// the page in bands kBandStepPx apart, the first at y = -kBandStepPx; along a
// band the blocks stand kBlockStepPx apart, from x = 0 in the first band and
// every other one, from x = -kBandStepPx in the rest. Inside a block the
// modules lie on a diamond lattice (BlockGeometry.h).

// Pixels per inch of the page: every length here is in pixels at this resolution.
constexpr std::int32_t kPageDpi = 600;

// Block positions are counted in module-pitch units: table entry (tx, ty) of
// a block with origin (ox, oy) is pixel (ox + kModulePitchPx tx, oy + kModulePitchPx ty).
constexpr std::int32_t kModulePitchPx = 3;

// Half-width of a module diamond: it covers |dx| + |dy| <= 6, 85 pixels.
constexpr std::int32_t kDiamondRadius = 6;

constexpr std::int32_t kBandStepPx = 114;    // between bands of blocks
constexpr std::int32_t kBlockStepPx = 228;   // between blocks of a band
constexpr std::int32_t kFirstBandY = -kBandStepPx;
constexpr std::int32_t kDataReachPx = 456;   // a data block needs ox + 456 < width
constexpr std::int32_t kEdgeReachPx = 684;   // marker rule: distance to the right and bottom edges

// Along u = x + y and along v = x - y the block lattice repeats every
// kBlockStepPx pixels, and every block origin has ox + oy and ox - oy
// congruent to kBandStepPx modulo that period.
constexpr std::int32_t kLatticePeriodPx = kBlockStepPx;
constexpr std::int32_t kOriginResidue = kBandStepPx;

// A pixel of the page, or of an image of it.
struct PagePoint {
    std::int32_t x;
    std::int32_t y;
};

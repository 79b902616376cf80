#pragma once

#include "patternformat/BlockGeometry.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"

#include <cstdint>

// Page layout of the pattern: staggered blocks of diamond modules over the
// whole canvas (patternformat/PageGeometry.h, BlockGeometry.h), each module
// filled with the background cells or the word cells. Outside the data areas
// a module follows the word mask at its centre (this draws the latent word);
// in blocks with room on the background the data square carries the tracking
// code, one bit per module (1 = word cells, 0 = background cells), and the
// two map bands carry the block's group map (1 = background cells).
// Selected blocks get seven solid diamond markers in the gutters.

// Lays the whole canvas of `state` out with the word mask already attached.
// Either cell list may be null, which draws no dots for the modules that
// choose it. Builds the payload first. Returns 1, or 0 when the mask is
// missing, the payload cannot be built or memory runs out.
int LayoutPattern(RenderState& state, const std::int32_t* backgroundCells, const std::int32_t* wordCells);

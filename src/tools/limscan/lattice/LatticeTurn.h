#pragma once

#include "tools/limscan/lattice/InkGrid.h"

// How the block lattice lies in an image, roughly: its turn and scale.
struct LatticeTurn {
    bool found = false;    // false for a blank grid
    double degrees = 0;    // clockwise on the screen, in (-45, 45]
    double scale = 1;      // image pixels per page pixel
    double prominence = 0; // the pair's weaker amplitude over the ring's median
};

// The gutters' two lattice frequencies stand square to each other and
// sqrt(2) / 228 cycles per page pixel from the origin, however the page is
// turned: both are looked for on the whole ring of frequencies at that
// distance for a page at `nominalScale` image pixels per page pixel (within
// 12 percent), on the ink counted over cells of 32 pixels, one frequency
// step of the image apart; the strongest pair square to each other gives the
// turn. The lattice is the same a quarter turn round, so the turn is told
// only within a quarter turn; which way up the page lies is the cells' and
// the blocks' to tell. As rough as the image's frequency steps: a few
// degrees and a few percent on a page of 2400 pixels.
LatticeTurn FindLatticeTurn(const InkGrid& grid, std::int32_t widthPx, std::int32_t heightPx, double nominalScale);

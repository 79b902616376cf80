#pragma once

#include "tools/limscan/PageMap.h"
#include "tools/patternfile/PatternFile.h"

#include <string>

// The block lattice of a page found in an image that may be a scan: turned
// up to a few degrees, stretched a few percent along either axis, anywhere in
// a larger image.
struct LatticeFit {
    bool found = false;
    std::string failure;   // why not, when not found
    // Page to image. The page origin is known only up to a step of the block
    // lattice ((228, 0) and (114, 114) page pixels), which every block looks
    // the same under; `map` puts it on some block lattice point.
    PageMap map;
    // Share of the page's ink that falls in the gutters between blocks at the
    // fitted map: near 0 on a clean page, rising as the fit or the page worsens.
    double gutterInk = 1;
};

// Fits the lattice: the blank gutters between blocks repeat along both
// diagonals, which gives two strong spatial frequencies in the ink. Both are
// found on a coarse grid around their nominal values, refined from the phase
// drift over tiles of the image, and turned into the linear part of the map;
// their phases give the translation, which a search for the least ink in the
// gutters then settles to the pixel.
LatticeFit FitLattice(const PatternImage& image);

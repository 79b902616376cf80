#pragma once

#include "tools/limscan/lattice/PageMap.h"
#include "tools/patternfile/PatternFile.h"

#include "tools/limscan/ReadFailure.h"

// The block lattice of a page found in an image that may be a scan: turned
// to any angle (told within a quarter turn), stretched a few percent along either axis, anywhere in
// a larger image.
struct LatticeFit {
    bool found = false;
    ReadFailure failure;   // why not, when not found
    // Page to image. The page origin is known only up to a step of the block
    // lattice ((228, 0) and (114, 114) page pixels), which every block looks
    // the same under; `map` puts it on some block lattice point.
    PageMap map;
    // Ink in the typical block's gutters at the fitted map, as a share of its
    // fair share: near 0 on a clean page, rising as the fit or the page worsens.
    double gutterInk = 1;
};

// Fits the lattice in three steps: a first map from the ink's two lattice
// frequencies (LatticeFrequencies.h), refined block by block
// (BlockRefinement.h), then judged by the ink in the typical block's gutters
// (refused with "lattice: ..." when they are not blank).
LatticeFit FitLattice(const PatternImage& image);

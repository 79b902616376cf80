#pragma once

#include "tools/limscan/lattice/PageMap.h"
#include "tools/limscan/lattice/PageWarp.h"
#include "tools/patternfile/PatternFile.h"

#include "tools/limscan/ReadFailure.h"

// The block lattice of a page found in an image that may be a scan or a
// photograph: turned to any angle (told within a quarter turn), stretched a
// few percent along either axis, anywhere in a larger image, foreshortened
// by a camera's slant, folded.
struct LatticeFit {
    bool found = false;
    ReadFailure failure;   // why not, when not found
    // Page to image. The page origin is known only up to a step of the block
    // lattice ((228, 0) and (114, 114) page pixels), which every block looks
    // the same under; the warp puts it on some block lattice point.
    PageWarp warp;
    // Ink in the typical block's gutters at the fitted map, as a share of its
    // fair share: near 0 on a clean page, rising as the fit or the page worsens.
    double gutterInk = 1;
};

// Fits the lattice: a first map from the ink's two lattice frequencies
// (LatticeFrequencies.h), refined block by block (BlockRefinement.h). A
// page that lies flat ends there, with one affine map. On one that does not
// (the affine map misplaces many of the blocks that refined it), the page's
// blocks in the middle of the image are fitted alone and the fixed blocks
// grow from them over the page (BlockGrowth.h), which gives a projective map
// and each block's own. The fit is then judged by the ink in the typical
// block's gutters (refused with "lattice: ..." when they are not blank).
LatticeFit FitLattice(const PatternImage& image);

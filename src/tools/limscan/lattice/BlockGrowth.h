#pragma once

#include "tools/limscan/lattice/BlockFix.h"
#include "tools/limscan/lattice/PageMap.h"
#include "tools/limscan/lattice/PageWarp.h"
#include "tools/patternfile/PatternFile.h"

#include <vector>

// Fixes the blocks of a page that does not lie flat (a photograph's slant
// shrinks the page towards its far edge, a fold turns one half against the
// other), where no one affine map for the whole page comes within a few
// pixels of every block. Starting from `seeds`, fixes of neighbouring blocks
// near the middle of the image, the fixed region grows block by block
// outwards: each next block's place is foretold by an affine map fitted to
// the fixed blocks around it (the nearer the more), which its module centres
// then correct (FixBlock, a couple of pixels either way). A block whose ink
// does not tell, or that lies away from where its neighbours put it, stays
// unfixed and grows nothing. Returns every fix, the seeds among them.
std::vector<BlockFix> GrowFixes(const PatternImage& image, const std::vector<BlockFix>& seeds);

// The page's warp from the fixes: a projective map for the whole page
// (HomographyFit.h) and, for every block in the image, its tangent there
// corrected by an affine fit of what it leaves at the fixes around the
// block. False when the fixes do not give a map.
bool WarpFromFixes(const PatternImage& image, const std::vector<BlockFix>& fixes, PageWarp& warp);

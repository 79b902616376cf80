#pragma once

#include "tools/limscan/lattice/PageMap.h"
#include "tools/patternfile/PatternFile.h"

// Refines a map that is within a few pixels of right, block by block. Blocks
// spread over the image each find where their module centres lie (the shift
// that gathers the most ink at them, then the centroid of the ink around them)
// and, in the first round, which neighbouring module positions are theirs (the
// module lattice step, or the half step across, that leaves their gutters
// blankest); a weighted least-squares fit of the six parameters to the
// blocks' centres gives the new map. A second round searches closer to it.
// The map stays as it was when too few blocks tell.
void RefineFromBlocks(const PatternImage& image, PageMap& map);

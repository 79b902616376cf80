#pragma once

#include "tools/limscan/lattice/BlockFix.h"
#include "tools/limscan/lattice/PageMap.h"

#include <vector>

// The projective map (PageMap, eight parameters) that best takes the fixes'
// page points to their image points: a weighted linear fit of the eight
// parameters to the equations x w = a11 px + a12 py + tx (and the same for
// y), made in coordinates centred on the fixes and scaled to about 1, then a
// few Gauss-Newton steps on the distances in the image themselves. False, and
// `map` left as it was, with fewer than eight fixes, fixes in a line, or a
// map that folds the page over between the fixes (w <= 0 at a fix).
bool FitHomography(const std::vector<BlockFix>& fixes, PageMap& map);

#pragma once

#include "patternformat/PageGeometry.h"
#include "tools/limscan/lattice/PageMap.h"

#include <vector>

// Where one block of the page was found in the image: the centre of its data
// square, on the page and in the image, and how clearly its ink told.
struct BlockFix {
    PagePoint block;        // the block's origin, page pixels
    double pageX = 0, pageY = 0;
    double x = 0, y = 0;    // image pixels
    double weight = 0;      // > 0
};

// The centre of the data square of the block at `block`, page pixels.
PagePoint BlockCentre(PagePoint block);

// The affine map that best takes the fixes' page points to their image
// points, each counted by its weight (least squares); false, and `map` left
// as it was, when fewer than `leastFixes` fixes or ones in a line are given.
bool FitAffine(const std::vector<BlockFix>& fixes, std::size_t leastFixes, PageMap& map);

// How far the map puts a fix from where it was found, image pixels.
double Misplacement(const PageMap& map, const BlockFix& fix);

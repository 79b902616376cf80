#pragma once

#include "tools/imagefile/GreyImage.h"
#include "tools/limscan/lattice/PageLattice.h"
#include "tools/patternfile/PatternFile.h"

#include <array>

// How a page lies in an image beyond the small turn a scan gives it: turned
// clockwise by a number of quarter turns, after being mirrored (left and
// right swapped: a sheet scanned through from its back, a transparency laid
// the wrong way up).
struct PageOrientation {
    int quarterTurns = 0;  // 0 to 3, clockwise
    bool mirrored = false;
};

// Every orientation, in the order a reader tries them: upright first, then
// the half turn (a sheet picked up the other way round), the quarter turns,
// and the same mirrored.
const std::array<PageOrientation, 8>& Orientations();

// The image turned back so that a page lying in `image` in `orientation`
// lies upright in the result.
PatternImage TurnUpright(const PatternImage& image, PageOrientation orientation);
// The same for an image's toner coverage.
TonerCoverage TurnUpright(const TonerCoverage& coverage, PageOrientation orientation);

// Where a point of the image TurnUpright made lies in `image` (its width and
// height before the turn), pixel for pixel.
PagePhase PointBeforeTurn(PagePhase upright, PageOrientation orientation, std::int32_t widthPx, std::int32_t heightPx);

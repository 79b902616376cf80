#pragma once

#include "tools/imagefile/GreyImage.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>

// The box factor that brings the longer side of a page down to at most
// maxSidePx: ceil(longer side / maxSidePx), at least 1. maxSidePx must be positive.
std::int32_t OverviewFactor(std::int32_t widthPx, std::int32_t heightPx, std::int32_t maxSidePx);

// A reduced view of the page that shows its tint: each output pixel stands for
// a factor x factor box of page pixels (boxes at the right and bottom edges may
// be smaller) and is the box's mean, round(255 x white pixels / box pixels).
// The output is ceil(width / factor) x ceil(height / factor), factor from
// OverviewFactor(). Throws std::invalid_argument when maxSidePx is not positive.
GreyImage MakeOverview(const PatternImage& page, std::int32_t maxSidePx = 1200);

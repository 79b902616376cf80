#pragma once

#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <vector>

// An 8-bit greyscale image, rows top to bottom, one byte per pixel with no
// padding: 0 black, 255 white.
struct GreyImage {
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::vector<std::uint8_t> pixels;  // widthPx x heightPx
};

// The box factor that brings the longer side of a page down to at most
// maxSidePx: ceil(longer side / maxSidePx), at least 1. maxSidePx must be positive.
std::int32_t OverviewFactor(std::int32_t widthPx, std::int32_t heightPx, std::int32_t maxSidePx);

// A reduced view of the page that shows its tint: each output pixel stands for
// a factor x factor box of page pixels (boxes at the right and bottom edges may
// be smaller) and is the box's mean, round(255 x white pixels / box pixels).
// The output is ceil(width / factor) x ceil(height / factor), factor from
// OverviewFactor(). Throws std::invalid_argument when maxSidePx is not positive.
GreyImage MakeOverview(const PatternImage& page, std::int32_t maxSidePx = 1200);

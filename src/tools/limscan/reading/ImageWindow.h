#pragma once

#include "tools/patternfile/PatternFile.h"

#include <cstdint>

// Whether an image is wider or taller than `sidePx` (then CentreWindow cuts it).
inline bool LargerThan(const PatternImage& image, std::int32_t sidePx)
{
    return image.widthPx() > sidePx || image.heightPx() > sidePx;
}

// The middle of the image, at most `sidePx` pixels (positive) each way: a
// copy of the pixels, the window's left edge on a whole byte of the row (up
// to 7 pixels left of the middle). The whole image when it is no larger.
PatternImage CentreWindow(const PatternImage& image, std::int32_t sidePx);

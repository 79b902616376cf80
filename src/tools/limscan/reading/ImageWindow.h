#pragma once

#include "tools/patternfile/PatternFile.h"

#include <cstdint>

// Whether an image is wider or taller than `sidePx` (then InkWindow cuts it).
inline bool LargerThan(const PatternImage& image, std::int32_t sidePx)
{
    return image.widthPx() > sidePx || image.heightPx() > sidePx;
}

// A window of the image at most `sidePx` pixels (positive) each way, a copy
// of its pixels, centred as near as the image allows on the ink's median
// point (the median column and row of the black pixels on every fourth row;
// the image's middle when it has none): on a page lying anywhere in a larger
// image, and not on a few stray marks. The window's left edge lies on a whole
// byte of the row. The whole image when it is no larger.
PatternImage InkWindow(const PatternImage& image, std::int32_t sidePx);

#pragma once

#include "tools/patternfile/PatternFile.h"

// An image resampled by `factor` (image pixels out per pixel in, 1/6 to 6):
// pixel X of the result stands where point (X + 0.5) / factor - 0.5 of the
// original does, pixel i of either covering [i - 0.5, i + 0.5). The result
// is round(factor x width) by round(factor x height) pixels, at least one.
// Enlarged, each pixel takes the colour of the original pixel its centre
// falls in (the dots grow into blocks, as a scanner at a lower resolution
// would have seen them at the higher one); shrunk, a pixel is black when at
// least half of the area it covers in the original is (outside is white).
// Throws std::invalid_argument for a factor out of range and std::bad_alloc
// for a result larger than a page image may be (more than 2^31 pixels).
PatternImage ResampleImage(const PatternImage& image, double factor);

// The point of the original image that point v (x or y) of an image
// resampled by `factor` stands for.
inline double OriginalPoint(double v, double factor)
{
    return (v + 0.5) / factor - 0.5;
}

#pragma once

#include "tools/patternfile/PatternFile.h"

#include <cstdint>

// A copy of the `width` x `height` pixels of `image` from (left, top), which
// must lie in the image, `left` on a whole byte of the rows (a multiple of 8)
// so that the rows are copied byte by byte; the copy's bits past its width are
// white, as a fresh image's are.
PatternImage CropImage(const PatternImage& image, std::int32_t left, std::int32_t top, std::int32_t width,
                       std::int32_t height);

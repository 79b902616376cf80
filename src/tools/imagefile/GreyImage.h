#pragma once

#include <cstdint>
#include <vector>

// An 8-bit greyscale image, rows top to bottom, one byte per pixel with no
// padding: 0 black, 255 white.
struct GreyImage {
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::vector<std::uint8_t> pixels;  // widthPx x heightPx
};

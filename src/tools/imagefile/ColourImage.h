#pragma once

#include <cstdint>
#include <vector>

// An 8-bit RGB picture, rows top down, three bytes a pixel.
struct ColourImage {
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::vector<std::uint8_t> pixels;  // widthPx x heightPx x 3
};

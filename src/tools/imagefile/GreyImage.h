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

// How much of each pixel of a grey page toner covers, as the cut to one bit
// a pixel measured it against the paper and the toner about the pixel:
// 0 paper, 255 full toner. Rows top to bottom, a byte a pixel; empty when
// the page showed no print to measure.
struct TonerCoverage {
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::vector<std::uint8_t> shares;  // widthPx x heightPx

    bool empty() const { return shares.empty(); }
    std::uint8_t at(std::int32_t x, std::int32_t y) const
    {
        return shares[static_cast<std::size_t>(y) * static_cast<std::size_t>(widthPx) + static_cast<std::size_t>(x)];
    }
};

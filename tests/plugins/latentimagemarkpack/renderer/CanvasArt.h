#pragma once

#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include <cstdint>
#include <string>

// A bottom-up 1-bit DIB as ASCII art, top row first: 'X' for a bit 0 (colour
// 0, black on the canvas), '.' for a bit 1, rows ended by '\n'. Reads the bits
// directly with the canvas addressing, not through the code under test.
inline std::string CanvasArt(const std::uint8_t* dib)
{
    const std::int32_t width = DibWidth(dib);
    const std::int32_t height = DibHeight(dib);
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::uint8_t* bits = DibPixelBits(dib);
    std::string art;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x)
            art += (row[x / 8] >> (7 - x % 8) & 1) == 0 ? 'X' : '.';
        art += '\n';
    }
    return art;
}

#pragma once

// Small one-bit images drawn as text: one string per row, top first, '#' a
// black dot and '.' white paper.
#include "tools/patternfile/PatternFile.h"

#include <string>
#include <vector>

inline PatternImage FromArt(const std::vector<std::string>& art)
{
    PatternImage image(static_cast<std::int32_t>(art[0].size()), static_cast<std::int32_t>(art.size()));
    for (std::int32_t y = 0; y < image.heightPx(); ++y)
        for (std::int32_t x = 0; x < image.widthPx(); ++x)
            image.setBlack(x, y, art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
    return image;
}

inline std::vector<std::string> ToArt(const PatternImage& image)
{
    std::vector<std::string> art;
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < image.widthPx(); ++x)
            row += image.isBlack(x, y) ? '#' : '.';
        art.push_back(row);
    }
    return art;
}

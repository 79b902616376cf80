#include "tools/limscan/reading/ImageWindow.h"

#include <algorithm>
#include <cstring>

PatternImage CentreWindow(const PatternImage& image, std::int32_t sidePx)
{
    const std::int32_t width = std::min(image.widthPx(), sidePx);
    const std::int32_t height = std::min(image.heightPx(), sidePx);
    // Whole bytes of the row: the left edge on a multiple of 8 pixels.
    const std::int32_t left = (image.widthPx() - width) / 2 / 8 * 8;
    const std::int32_t top = (image.heightPx() - height) / 2;
    PatternImage window(width, height);
    const std::size_t wholeBytes = static_cast<std::size_t>(width / 8);
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(window.row(y), image.row(top + y) + left / 8, wholeBytes);
        for (std::int32_t x = static_cast<std::int32_t>(wholeBytes) * 8; x < width; ++x)
            window.setBlack(x, y, image.isBlack(left + x, top + y));
    }
    return window;
}

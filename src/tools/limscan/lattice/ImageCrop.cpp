/*
 * Cuts a rectangle out of a packed image, taking each row's whole bytes in bulk and the remainder
 * pixel by pixel.
 */
#include "tools/limscan/lattice/ImageCrop.h"

#include <cstddef>
#include <cstring>

PatternImage CropImage(const PatternImage& image, std::int32_t left, std::int32_t top, std::int32_t width,
                       std::int32_t height)
{
    PatternImage crop(width, height);
    const std::size_t wholeBytes = static_cast<std::size_t>(width / 8);
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(crop.row(y), image.row(top + y) + left / 8, wholeBytes);
        // For width 20, two bytes are copied above and pixels 16 to 19 set here, so neighbouring
        // ink never enters the padding bits.
        for (std::int32_t x = static_cast<std::int32_t>(wholeBytes) * 8; x < width; ++x)
            crop.setBlack(x, y, image.isBlack(left + x, top + y));
    }
    return crop;
}

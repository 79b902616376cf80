#pragma once

// A small monochrome bitmap and the head of its DIB, for the tests of both
// platform sides.

#include "platform/system/MonoBitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

// 10 x 3 with black pixels at the top-left, on the right edge and bottom-left.
inline std::unique_ptr<Tess::Platform::MonoBitmap> SmallBitmap()
{
    auto bitmap = Tess::Platform::MonoBitmap::create(10, 3);
    bitmap->setPixel(0, 0, true);
    bitmap->setPixel(9, 1, true);
    bitmap->setPixel(1, 2, true);
    return bitmap;
}

// Its DIB's header and colour table.
inline const std::vector<std::uint8_t> kSmallBitmapDibHead = {
    40, 0, 0, 0,  10, 0, 0, 0,  3, 0, 0, 0,   // size, width, height
    1, 0,  1, 0,                              // planes, bit count
    0, 0, 0, 0,                               // BI_RGB
    12, 0, 0, 0,                              // biSizeImage: 3 rows of 4 bytes
    0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
    0, 0, 0, 0,                               // colour 0: black
    0xFF, 0xFF, 0xFF, 0,                      // colour 1: white
};

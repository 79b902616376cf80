#pragma once

// A small bitmap, the DIB request for it and its DIB rows, shared by the
// tests of both platform sides.

#include "platform/system/MonoBitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A BITMAPINFOHEADER asking for a bottom-up 1-bit BI_RGB DIB, with room for
// two colour-table entries behind it.
inline std::array<std::uint8_t, 48> Request(std::int32_t width, std::int32_t height)
{
    std::array<std::uint8_t, 48> info{};
    info[0] = 40;
    for (int i = 0; i < 4; ++i) {
        info[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        info[8 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    info[12] = 1;
    info[14] = 1;
    return info;
}

// 33 x 3, black at (0, 0), (32, 1) and (8, 2).
inline std::unique_ptr<Tess::Platform::MonoBitmap> ThreeRowBitmap()
{
    auto bitmap = Tess::Platform::MonoBitmap::create(33, 3);
    bitmap->setPixel(0, 0, true);
    bitmap->setPixel(32, 1, true);
    bitmap->setPixel(8, 2, true);
    return bitmap;
}

// Its DIB as the POSIX side writes it: bit 0 = black, rows bottom-up, bits
// past the width 1, padding bytes zero.
inline const std::vector<std::uint8_t> kThreeRowDib = {
    0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0,   // y = 2 (DIB row 0)
    0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0,   // y = 1
    0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,   // y = 0
};

// DIB rows with every bit past the width cleared.
inline std::vector<std::uint8_t> PixelsOnly(std::vector<std::uint8_t> rows, std::int32_t width)
{
    const std::size_t stride = static_cast<std::size_t>((width + 31) / 32 * 4);
    for (std::size_t row = 0; row + stride <= rows.size(); row += stride) {
        for (std::size_t bit = static_cast<std::size_t>(width); bit < stride * 8; ++bit)
            rows[row + bit / 8] &= static_cast<std::uint8_t>(~(0x80U >> (bit % 8)));
    }
    return rows;
}

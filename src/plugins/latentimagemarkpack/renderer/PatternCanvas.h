#pragma once

#include "plugins/latentimagemarkpack/renderer/DibBlock.h"

#include <cstddef>
#include <cstdint>

// The pattern canvas: a packed 1-bit device-independent bitmap at 600 dpi in
// one block of S + 48 bytes:
//
//   0   40-byte BITMAPINFOHEADER: biSize 40, biWidth, biHeight (positive,
//       rows stored bottom-up), biPlanes 1, biBitCount 1, biCompression 0,
//       biSizeImage S, biXPelsPerMeter = biYPelsPerMeter = 23622, biClrUsed 0,
//       biClrImportant 0
//   40  colour 0, RGBQUAD black (0, 0, 0, 0)
//   44  colour 1, RGBQUAD white (255, 255, 255, 0)
//   48  S bytes of pixel rows, S = ceil(width / 32) x 4 x height
//
// Pixel (x, y), origin top-left, lies in stored row height - 1 - y, byte x / 8,
// bit 7 - (x mod 8): the most significant bit is the leftmost pixel. Bit 0 is
// colour 0, a black printed dot; bit 1 is white paper. Drawing only clears bits.

constexpr std::size_t kInfoHeaderSize = 40;         // BITMAPINFOHEADER
constexpr std::size_t kCoreHeaderSize = 12;         // BITMAPCOREHEADER
constexpr std::size_t kCanvasHeaderSize = 48;       // info header and two colours
constexpr std::uint32_t kCanvasPelsPerMeter = 23622;  // 600 dots per inch

// A new all-white canvas of widthPx x heightPx pixels, owned by the caller.
// Empty when a size is not positive, when S does not fit the 32-bit
// biSizeImage field (e.g. 200000 x 200000) or when the block cannot be allocated.
DibBlock CreateCanvas(std::int32_t widthPx, std::int32_t heightPx) noexcept;

// Bytes per stored row of a DIB: rows are padded to a multiple of 4 bytes.
inline std::size_t DibRowStride(std::int32_t widthPx, std::int32_t bitCount)
{
    return (static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
}

// Header accessors for a packed DIB starting with either a 40-byte
// BITMAPINFOHEADER or a 12-byte BITMAPCOREHEADER (told apart by the first
// field being 40). Nothing is validated; `header` must not be null.
std::int32_t DibWidth(const std::uint8_t* header);
std::int32_t DibHeight(const std::uint8_t* header);
std::int32_t DibBitCount(const std::uint8_t* header);
// Colour-table size in bytes. Info header: 4 x (low 16 bits of biClrUsed) when
// biClrUsed is not 0, else 8, 64 or 1024 for 1, 4 or 8 bits per pixel, 0 for
// other depths. Core header (3-byte entries): 6, 48 or 768, 0 for other depths.
std::size_t DibColorTableSize(const std::uint8_t* header);
// The pixel rows: header + header size + colour-table size; null for a null header.
std::uint8_t* DibPixelBits(std::uint8_t* header);
const std::uint8_t* DibPixelBits(const std::uint8_t* header);

// Row `rowFromTop` (0 is the top of the image) of a 1-bit bottom-up DIB: the
// stored rows run from the bottom up, each padded to DibRowStride.
inline const std::uint8_t* DibRowFromTop(const std::uint8_t* header, std::int32_t rowFromTop)
{
    const std::int32_t height = DibHeight(header);
    return DibPixelBits(header) + static_cast<std::size_t>(height - 1 - rowFromTop) * DibRowStride(DibWidth(header), 1);
}

// Sets pixel (x, y) of a bottom-up DIB to colour `index`. Nothing happens for
// a null canvas, a negative x or y, or x >= width or y >= height. For 1 bit
// per pixel index 0 clears the bit and 1 sets it, any other index leaves it;
// depths 2 to 7 are left alone; depths of 8 bits and more get bitCount / 8
// bytes at byte offset x * bitCount / 8 of the row, each set to the index's low byte.
void SetCanvasPixel(std::uint8_t* canvas, std::int32_t x, std::int32_t y, std::int32_t index);

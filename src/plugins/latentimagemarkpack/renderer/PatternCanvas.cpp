/*
 * Builds a 1-bit device-independent bitmap in memory and reads or changes bitmaps through their
 * header bytes. CreateCanvas lays out header, two-entry colour table and pixel rows in one block.
 * The Dib functions work out dimensions and the start of the pixels from the header on each call,
 * so a block needs its header filled in before they are used. SetCanvasPixel relies on them to
 * find the byte of a pixel.
 */
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include "common/ByteOrder.h"
#include "patternformat/PatternFileFormat.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

bool IsInfoHeader(const std::uint8_t* header)
{
    return ReadLe32(header) == kInfoHeaderSize;
}

} // namespace

DibBlock CreateCanvas(std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    if (widthPx <= 0 || heightPx <= 0)
        return {};
    // The pixel rows are the pattern file's data, row for row.
    const std::uint64_t imageBytes = PatternDataLength(widthPx, heightPx);
    // The size must fit the header's 32-bit image size field. The second test subtracts on the
    // constant side, so adding the header size below cannot wrap where size_t has 32 bits.
    if (imageBytes > std::numeric_limits<std::uint32_t>::max() ||
        imageBytes > std::numeric_limits<std::size_t>::max() - kCanvasHeaderSize)
        return {};

    DibBlock canvas;
    try {
        // Every pixel starts as colour 1, white paper.
        canvas.assign(static_cast<std::size_t>(imageBytes) + kCanvasHeaderSize, 0xFF);
    } catch (const std::bad_alloc&) {
        // An exception leaving a noexcept function would end the program, so failed allocations
        // become an empty block, just like refused dimensions.
        return {};
    } catch (const std::length_error&) {
        return {};
    }

    std::uint8_t* header = canvas.data();
    WriteLe32(header + 0, kInfoHeaderSize);
    WriteLe32(header + 4, static_cast<std::uint32_t>(widthPx));
    WriteLe32(header + 8, static_cast<std::uint32_t>(heightPx));
    WriteLe16(header + 12, 1);   // planes
    WriteLe16(header + 14, 1);   // bits per pixel
    WriteLe32(header + 16, 0);   // BI_RGB
    WriteLe32(header + 20, static_cast<std::uint32_t>(imageBytes));
    WriteLe32(header + 24, kCanvasPelsPerMeter);
    WriteLe32(header + 28, kCanvasPelsPerMeter);
    WriteLe32(header + 32, 0);   // colours used: all
    WriteLe32(header + 36, 0);   // colours important: all
    static constexpr std::uint8_t kBlackWhite[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    std::memcpy(header + kInfoHeaderSize, kBlackWhite, sizeof kBlackWhite);
    return canvas;
}

std::int32_t DibWidth(const std::uint8_t* header)
{
    return IsInfoHeader(header) ? static_cast<std::int32_t>(ReadLe32(header + 4)) : ReadLe16(header + 4);
}

std::int32_t DibHeight(const std::uint8_t* header)
{
    // A negative height, which marks a top-down bitmap, comes back negative; SetCanvasPixel then
    // refuses every y.
    return IsInfoHeader(header) ? static_cast<std::int32_t>(ReadLe32(header + 8)) : ReadLe16(header + 6);
}

std::int32_t DibBitCount(const std::uint8_t* header)
{
    return IsInfoHeader(header) ? ReadLe16(header + 14) : ReadLe16(header + 10);
}

std::size_t DibColorTableSize(const std::uint8_t* header)
{
    // Info headers use four-byte colour entries, core headers three: a 1-bit table takes 8 or 6
    // bytes.
    const std::size_t entryBytes = IsInfoHeader(header) ? 4 : 3;
    if (IsInfoHeader(header)) {
        const std::uint32_t coloursUsed = ReadLe32(header + 32);
        // Zero means the full table for the bit depth, so it falls through to the switch.
        if (coloursUsed != 0)
            return entryBytes * (coloursUsed & 0xFFFF);
    }
    switch (DibBitCount(header)) {
    case 1: return entryBytes * 2;
    case 4: return entryBytes * 16;
    case 8: return entryBytes * 256;
    default: return 0;
    }
}

std::uint8_t* DibPixelBits(std::uint8_t* header)
{
    if (header == nullptr)
        return nullptr;
    const std::size_t headerSize = IsInfoHeader(header) ? kInfoHeaderSize : kCoreHeaderSize;
    return header + headerSize + DibColorTableSize(header);
}

const std::uint8_t* DibPixelBits(const std::uint8_t* header)
{
    return DibPixelBits(const_cast<std::uint8_t*>(header));
}

void SetCanvasPixel(std::uint8_t* canvas, std::int32_t x, std::int32_t y, std::int32_t index)
{
    std::uint8_t* bits = DibPixelBits(canvas);
    if (bits == nullptr || x < 0 || y < 0)
        return;
    const std::int32_t width = DibWidth(canvas);
    const std::int32_t height = DibHeight(canvas);
    // Also refuses pixels past the right or bottom edge: those would land in
    // a row's padding, in the neighbouring row or outside the block.
    if (x >= width || y >= height)
        return;

    const std::int32_t bitCount = DibBitCount(canvas);
    // Rows are stored bottom-up: with height 100, y = 0 is stored row 99.
    std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * DibRowStride(width, bitCount);
    if (bitCount == 1) {
        std::uint8_t& byte = row[x / 8];
        // The leftmost pixel is the top bit: x = 10 gives byte 1, mask 0x20. An index other than 0
        // or 1 changes nothing.
        const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
        if (index == 0)
            byte = static_cast<std::uint8_t>(byte & ~mask);
        else if (index == 1)
            byte = static_cast<std::uint8_t>(byte | mask);
    } else if (bitCount >= 8) {
        // Every byte of the pixel gets the index's low byte: at 24 bits, x = 5 fills bytes 15 to
        // 17. Depths of 2 to 7 bits are left untouched.
        const std::size_t pixelBytes = static_cast<std::size_t>(bitCount) / 8;
        std::memset(row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bitCount) / 8,
                    static_cast<std::uint8_t>(index), pixelBytes);
    }
}

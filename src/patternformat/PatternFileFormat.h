#pragma once

#include <cstddef>
#include <cstdint>

// The pattern file: the page as one 600-dpi 1-bit image, little-endian,
// exactly 20 + S bytes:
//
//   0   4  magic: the byte 0x1B, then ASCII "LIM"
//   4   4  header length, 20
//   8   4  data length S = ceil(width / 32) x 4 x height
//   12  4  width in pixels (signed, positive)
//   16  4  height in pixels (signed, positive)
//   20  S  the rows from the top down, each ceil(width / 8) bytes with no
//          padding, then zeros up to S bytes
//
// Within a row byte the most significant bit is the leftmost pixel; bit 0 is
// a black dot, bit 1 white paper.

inline constexpr std::uint8_t kPatternFileMagic[4] = {0x1B, 'L', 'I', 'M'};

struct PatternFileHeader {
    static constexpr std::size_t kMagicOffset = 0;
    static constexpr std::size_t kHeaderLengthOffset = 4;
    static constexpr std::size_t kDataLengthOffset = 8;
    static constexpr std::size_t kWidthOffset = 12;
    static constexpr std::size_t kHeightOffset = 16;
    static constexpr std::size_t kSize = 20;
};

// S for a page of widthPx x heightPx pixels (both positive): rows of 32-bit
// words, as the canvas holds them. Below 2^61 for any two 32-bit sizes.
constexpr std::uint64_t PatternDataLength(std::int32_t widthPx, std::int32_t heightPx)
{
    return (static_cast<std::uint64_t>(widthPx) + 31) / 32 * 4 * static_cast<std::uint64_t>(heightPx);
}

// Bytes of one stored row: ceil(widthPx / 8).
constexpr std::size_t PatternFileRowBytes(std::int32_t widthPx)
{
    return (static_cast<std::size_t>(widthPx) + 7) / 8;
}

#include "tools/limscan/reading/InkChange.h"

#include <cstdint>
#include <vector>

namespace {

// Black pixels are 0 bits, the leftmost pixel of a byte its highest bit;
// bytes beyond either end of a row are white.
constexpr std::uint8_t kWhiteByte = 0xFF;

// Each pixel of the row given the colour of its left or right neighbour.
std::uint8_t FromLeft(const std::uint8_t* row, std::size_t i)
{
    const std::uint8_t before = i == 0 ? kWhiteByte : row[i - 1];
    return static_cast<std::uint8_t>((row[i] >> 1) | (before << 7));
}

std::uint8_t FromRight(const std::uint8_t* row, std::size_t i, std::size_t bytes)
{
    const std::uint8_t after = i + 1 == bytes ? kWhiteByte : row[i + 1];
    return static_cast<std::uint8_t>((row[i] << 1) | (after >> 7));
}

// Whitens the bits of a row beyond the width (rows are padded to whole words).
void WhitenPadding(std::uint8_t* row, std::int32_t widthPx, std::size_t bytes)
{
    std::size_t i = static_cast<std::size_t>(widthPx) / 8;
    if (widthPx % 8 != 0)
        row[i++] |= static_cast<std::uint8_t>(0xFFu >> (widthPx % 8));
    for (; i < bytes; ++i)
        row[i] = kWhiteByte;
}

} // namespace

PatternImage ChangeInk(const PatternImage& image, InkChange change)
{
    if (change == InkChange::None)
        return image;
    PatternImage changed(image.widthPx(), image.heightPx());
    const std::size_t bytes = image.rowBytes();
    const std::vector<std::uint8_t> white(bytes, kWhiteByte);
    const bool grow = change == InkChange::Grown;
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        const std::uint8_t* above = y == 0 ? white.data() : image.row(y - 1);
        const std::uint8_t* row = image.row(y);
        const std::uint8_t* below = y + 1 == image.heightPx() ? white.data() : image.row(y + 1);
        std::uint8_t* out = changed.row(y);
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint8_t left = FromLeft(row, i), right = FromRight(row, i, bytes);
            // Growing black is an AND of the neighbourhood (black is 0), thinning an OR.
            out[i] = grow ? static_cast<std::uint8_t>(row[i] & above[i] & below[i] & left & right)
                          : static_cast<std::uint8_t>(row[i] | above[i] | below[i] | left | right);
        }
        WhitenPadding(out, image.widthPx(), bytes);
    }
    return changed;
}

const char* InkChangeName(InkChange change)
{
    switch (change) {
    case InkChange::Grown:
        return "grown";
    case InkChange::Thinned:
        return "thinned";
    case InkChange::None:
        break;
    }
    return "as given";
}

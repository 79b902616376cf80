#include "tools/limview/Photocopy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Black masks of one row: 64 pixels per word, the leftmost pixel in the most
// significant bit, 1 = black. Bits beyond the width are 0.
void LoadBlackWords(const std::uint8_t* row, std::size_t rowBytes, std::int32_t widthPx, std::uint64_t* words,
                    std::size_t wordCount)
{
    for (std::size_t k = 0; k < wordCount; ++k) {
        std::uint64_t white = 0;
        const std::size_t first = k * 8;
        for (std::size_t i = 0; i < 8; ++i) {
            // Bytes past the row read as white.
            const std::uint64_t byte = first + i < rowBytes ? row[first + i] : 0xFFu;
            white = white << 8 | byte;
        }
        words[k] = ~white;
    }
    const auto usedBits = static_cast<unsigned>(widthPx % 64);
    if (usedBits != 0)
        words[wordCount - 1] &= ~std::uint64_t{0} << (64 - usedBits);
}

void StoreBlackWords(const std::uint64_t* words, std::size_t wordCount, std::uint8_t* row, std::size_t rowBytes)
{
    for (std::size_t k = 0; k < wordCount; ++k) {
        const std::uint64_t white = ~words[k];
        const std::size_t first = k * 8;
        for (std::size_t i = 0; i < 8 && first + i < rowBytes; ++i)
            row[first + i] = static_cast<std::uint8_t>(white >> (56 - 8 * i));
    }
}

} // namespace

PatternImage SimulatePhotocopy(const PatternImage& page)
{
    const std::int32_t widthPx = page.widthPx();
    const std::int32_t heightPx = page.heightPx();
    const std::size_t rowBytes = page.rowBytes();
    const std::size_t wordCount = (static_cast<std::size_t>(widthPx) + 63) / 64;

    // Three rows of black masks (above, this, below) plus an all-white row
    // that stands for the rows outside the image.
    std::vector<std::uint64_t> storage(4 * wordCount, 0);
    std::uint64_t* above = storage.data();
    std::uint64_t* current = above + wordCount;
    std::uint64_t* below = current + wordCount;
    const std::uint64_t* const outside = below + wordCount;
    std::vector<std::uint64_t> kept(wordCount);

    PatternImage copy(widthPx, heightPx);
    LoadBlackWords(page.row(0), rowBytes, widthPx, current, wordCount);
    for (std::int32_t y = 0; y < heightPx; ++y) {
        const std::uint64_t* up = y > 0 ? above : outside;
        const std::uint64_t* down = outside;
        if (y + 1 < heightPx) {
            LoadBlackWords(page.row(y + 1), rowBytes, widthPx, below, wordCount);
            down = below;
        }
        for (std::size_t k = 0; k < wordCount; ++k) {
            const std::uint64_t black = current[k];
            // A pixel's left neighbour is one bit higher, its right one bit lower;
            // the word ends borrow the neighbouring words' edge bits.
            const std::uint64_t leftWord = k > 0 ? current[k - 1] : 0;
            const std::uint64_t rightWord = k + 1 < wordCount ? current[k + 1] : 0;
            const std::uint64_t leftBlack = black >> 1 | leftWord << 63;
            const std::uint64_t rightBlack = black << 1 | rightWord >> 63;
            kept[k] = black & (leftBlack | rightBlack | up[k] | down[k]);
        }
        StoreBlackWords(kept.data(), wordCount, copy.row(y), rowBytes);
        // Rotate: this row becomes the one above, the one below becomes this.
        std::uint64_t* recycled = above;
        above = current;
        current = below;
        below = recycled;
    }
    return copy;
}

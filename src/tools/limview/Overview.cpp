/*
 * Reduces a packed one-bit page to a smaller grey picture whose pixels are box means.
 * OverviewFactor picks one box side for both axes. MakeOverview then walks the page in bands of
 * that many rows, adding CountWhite's result for each row to a running total per output column,
 * and turns the totals into grey levels at the end of the band. Boxes cut by the right or bottom
 * edge are averaged over their real area, so the edges do not change tint.
 */
#include "tools/limview/Overview.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int PopCount(unsigned value)
{
    return __builtin_popcount(value);
}

// White pixels among x0 <= x < x1 of a packed row (bit 1 = white).
std::uint32_t CountWhite(const std::uint8_t* row, std::int32_t x0, std::int32_t x1)
{
    std::uint32_t count = 0;
    std::int32_t x = x0;
    // Takes one byte per turn and masks off pixels outside the range. For x0 = 5 and x1 = 18 the
    // masks are 0x07 for the last three pixels of byte 0, 0xFF for byte 1 and 0xC0 for the first
    // two of byte 2.
    while (x < x1) {
        const std::int32_t byteEnd = (x / 8 + 1) * 8;
        const std::int32_t end = byteEnd < x1 ? byteEnd : x1;
        // Bits for pixels x .. end-1 of this byte, most significant bit leftmost.
        const auto firstBit = static_cast<unsigned>(x % 8);
        const auto bitCount = static_cast<unsigned>(end - x);
        const unsigned mask = ((1u << bitCount) - 1u) << (8u - firstBit - bitCount);
        count += static_cast<std::uint32_t>(PopCount(row[x / 8] & mask));
        x = end;
    }
    return count;
}

} // namespace

std::int32_t OverviewFactor(std::int32_t widthPx, std::int32_t heightPx, std::int32_t maxSidePx)
{
    if (maxSidePx <= 0)
        throw std::invalid_argument("overview side limit " + std::to_string(maxSidePx) + " is not positive");
    const std::int32_t longer = widthPx > heightPx ? widthPx : heightPx;
    // Rounds up, in 64 bits so that the sum cannot overflow. A side of 4961 with a limit of 1200
    // gives 6160 / 1200 = 5; rounding down to 4 would leave 1241 pixels, over the limit.
    const std::int32_t factor = static_cast<std::int32_t>((static_cast<std::int64_t>(longer) + maxSidePx - 1) / maxSidePx);
    return factor > 1 ? factor : 1;
}

GreyImage MakeOverview(const PatternImage& page, std::int32_t maxSidePx)
{
    const std::int32_t factor = OverviewFactor(page.widthPx(), page.heightPx(), maxSidePx);
    GreyImage grey;
    grey.widthPx = static_cast<std::int32_t>((static_cast<std::int64_t>(page.widthPx()) + factor - 1) / factor);
    grey.heightPx = static_cast<std::int32_t>((static_cast<std::int64_t>(page.heightPx()) + factor - 1) / factor);
    grey.pixels.resize(static_cast<std::size_t>(grey.widthPx) * static_cast<std::size_t>(grey.heightPx));

    // Box edges in 64 bits: x0 + factor may pass the 32-bit range on a huge page.
    const std::int64_t step = factor;
    const auto boxEnd = [step](std::int32_t start, std::int32_t limit) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(start + step, limit));
    };
    std::vector<std::uint64_t> white(static_cast<std::size_t>(grey.widthPx));
    for (std::int32_t oy = 0; oy < grey.heightPx; ++oy) {
        // Step 1: count the white pixels of each box in this band of rows.
        const std::int32_t y0 = oy * factor;
        const std::int32_t y1 = boxEnd(y0, page.heightPx());
        // The totals are reused from band to band, so they must be cleared before counting.
        std::fill(white.begin(), white.end(), std::uint64_t{0});
        for (std::int32_t y = y0; y < y1; ++y) {
            const std::uint8_t* row = page.row(y);
            for (std::int32_t ox = 0; ox < grey.widthPx; ++ox) {
                // Stays below the page width, as ox is less than ceil(width / factor), so this
                // 32-bit product cannot overflow and the box is at least one pixel wide.
                const std::int32_t x0 = ox * factor;
                const std::int32_t x1 = boxEnd(x0, page.widthPx());
                white[static_cast<std::size_t>(ox)] += CountWhite(row, x0, x1);
            }
        }
        // Step 2: each box's mean, rounded to the nearest grey level.
        std::uint8_t* out = grey.pixels.data() + static_cast<std::size_t>(oy) * static_cast<std::size_t>(grey.widthPx);
        for (std::int32_t ox = 0; ox < grey.widthPx; ++ox) {
            const std::int32_t x0 = ox * factor;
            const std::int32_t x1 = boxEnd(x0, page.widthPx());
            const auto box = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
            // Adding half the box rounds to nearest: 12 white pixels in a 5 x 5 box give (3060 +
            // 12) / 25 = 122. An all-white box gives exactly 255.
            const std::uint64_t level = (255u * white[static_cast<std::size_t>(ox)] + box / 2) / box;
            out[ox] = static_cast<std::uint8_t>(level);
        }
    }
    return grey;
}

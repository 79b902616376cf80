/*
 * Resizes a one-bit page image by a single factor for both axes. ResampleImage checks the factor
 * and the result's size, then hands over to one of two methods: Enlarge looks up one original
 * pixel for each result pixel, while Shrink spreads each black original pixel's area over the
 * result pixels it touches and thresholds the sums. Both only clear bits, so they rely on a new
 * image starting out white.
 */
#include "tools/limscan/reading/Resampling.h"

#include "tools/imagefile/ImageDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kLeastFactor = 1.0 / 6;
constexpr double kMostFactor = 6;
// A shrunk pixel is black from this share of its area black.
constexpr double kBlackShare = 0.5;

bool BlackIn(const std::uint8_t* row, std::int32_t x)
{
    return (row[x >> 3] & (0x80u >> (x & 7))) == 0;
}

// The clamp matters at the far edge, where rounding up the size can put a centre outside: 3 pixels
// at 1.5 give 5, and the last centre, 4.5 / 1.5 = 3, is held to pixel 2.
std::int32_t Clamp(double v, std::int32_t size)
{
    return std::clamp(static_cast<std::int32_t>(std::floor(v)), 0, size - 1);
}

PatternImage Enlarge(const PatternImage& image, double factor, std::int32_t width, std::int32_t height)
{
    PatternImage out(width, height);
    std::vector<std::int32_t> sourceX(static_cast<std::size_t>(width));
    for (std::int32_t x = 0; x < width; ++x)
        sourceX[static_cast<std::size_t>(x)] = Clamp((x + 0.5) / factor, image.widthPx());
    std::int32_t previous = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t sourceY = Clamp((y + 0.5) / factor, image.heightPx());
        std::uint8_t* row = out.row(y);
        // Source rows never decrease with y, so a repeated one was drawn just above; starting
        // `previous` at -1 keeps row 0 out of this branch.
        if (sourceY == previous) {
            std::memcpy(row, out.row(y - 1), out.rowBytes());
            continue;
        }
        previous = sourceY;
        const std::uint8_t* in = image.row(sourceY);
        for (std::int32_t x = 0; x < width; ++x)
            if (BlackIn(in, sourceX[static_cast<std::size_t>(x)]))
                row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80u >> (x & 7)));
    }
    return out;
}

// Where one original pixel's extent [i, i + 1) falls among the resampled
// pixels: `weight` of it in pixel `first`, the rest in the next.
struct Share {
    std::int32_t first;
    double weight;
};

// Needs a factor below 1, so that an original pixel touches at most two resampled ones. At 0.4,
// pixel 2 spans 0.8 to 1.2: first is 0 and weight 1 / 0.4 - 2 = 0.5.
std::vector<Share> Shares(std::int32_t size, double factor)
{
    std::vector<Share> shares(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i) {
        const auto first = static_cast<std::int32_t>(std::floor(i * factor));
        shares[static_cast<std::size_t>(i)] = {first, std::min(1.0, (first + 1) / factor - i)};
    }
    return shares;
}

PatternImage Shrink(const PatternImage& image, double factor, std::int32_t width, std::int32_t height)
{
    PatternImage out(width, height);
    const std::vector<Share> columns = Shares(image.widthPx(), factor);
    // Two spare columns take what falls past a width rounded down: 6 pixels at 0.4 give width 2,
    // yet pixel 5 starts at 2.0 and writes to columns 2 and 3.
    const std::vector<Share> rows = Shares(image.heightPx(), factor);
    // Black area, in original pixels, of the resampled row being filled and of the next.
    std::vector<double> current(static_cast<std::size_t>(width) + 2, 0), next(current.size(), 0);
    // At factor 0.5 a resampled pixel covers 4 original ones and turns black from 2.
    const double blackArea = kBlackShare / (factor * factor);
    std::int32_t filling = 0;
    auto emit = [&]() {
        if (filling < height) {
            std::uint8_t* row = out.row(filling);
            for (std::int32_t x = 0; x < width; ++x)
                if (current[static_cast<std::size_t>(x)] >= blackArea)
                    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80u >> (x & 7)));
        }
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
        ++filling;
    };
    const std::size_t rowBytes = image.rowBytes();
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        const Share down = rows[static_cast<std::size_t>(y)];
        // A row is complete once an original row starts beyond it.
        while (filling < down.first)
            emit();
        const std::uint8_t* in = image.row(y);
        for (std::size_t b = 0; b < rowBytes; ++b) {
            if (in[b] == 0xFF)
                continue;
            for (std::int32_t x = static_cast<std::int32_t>(8 * b);
                 x < std::min<std::int32_t>(image.widthPx(), static_cast<std::int32_t>(8 * b + 8)); ++x) {
                if (!BlackIn(in, x))
                    continue;
                const Share across = columns[static_cast<std::size_t>(x)];
                const auto c = static_cast<std::size_t>(across.first);
                current[c] += down.weight * across.weight;
                current[c + 1] += down.weight * (1 - across.weight);
                next[c] += (1 - down.weight) * across.weight;
                next[c + 1] += (1 - down.weight) * (1 - across.weight);
            }
        }
    }
    // The last rows have no later original row to push them out.
    while (filling < height)
        emit();
    return out;
}

} // namespace

PatternImage ResampleImage(const PatternImage& image, double factor)
{
    // Written as a negation so that NaN is refused too.
    if (!(factor >= kLeastFactor && factor <= kMostFactor))
        throw std::invalid_argument("resampling factor out of range");
    const double widthPx = std::round(image.widthPx() * factor), heightPx = std::round(image.heightPx() * factor);
    // No larger than a page image may be.
    if (widthPx * heightPx > static_cast<double>(kMaxImagePixels))
        throw std::bad_alloc();
    const auto width = std::max<std::int32_t>(1, static_cast<std::int32_t>(widthPx));
    const auto height = std::max<std::int32_t>(1, static_cast<std::int32_t>(heightPx));
    // Factor 1 must go to Enlarge, as Shares needs less.
    return factor >= 1 ? Enlarge(image, factor, width, height) : Shrink(image, factor, width, height);
}

#include "tools/limscan/reading/ImageWindow.h"

#include "patternformat/PageGeometry.h"
#include "tools/limscan/lattice/ImageCrop.h"

#include <algorithm>
#include <vector>

namespace {

// Rows whose black pixels place the window: every kRowStep-th.
constexpr std::int32_t kRowStep = 4;

// The index at which the running sum of `counts` first reaches half their
// total; `none` when they are all 0.
std::int32_t MedianIndex(const std::vector<long long>& counts, std::int32_t none)
{
    long long total = 0;
    for (const long long c : counts)
        total += c;
    if (total == 0)
        return none;
    long long sum = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        sum += counts[i];
        if (2 * sum >= total)
            return static_cast<std::int32_t>(i);
    }
    return none;
}

// The ink's median point: x to the byte, y to the sampled row.
PagePoint InkMedian(const PatternImage& image)
{
    std::vector<long long> byteColumns(image.rowBytes(), 0);
    std::vector<long long> rows;
    for (std::int32_t y = 0; y < image.heightPx(); y += kRowStep) {
        const std::uint8_t* row = image.row(y);
        long long black = 0;
        // Black is bit 0; the bits past the width are 1.
        for (std::size_t b = 0; b < image.rowBytes(); ++b) {
            const int n = __builtin_popcount(static_cast<unsigned>(~row[b]) & 0xFFu);
            byteColumns[b] += n;
            black += n;
        }
        rows.push_back(black);
    }
    return {MedianIndex(byteColumns, image.widthPx() / 16) * 8 + 4,
            MedianIndex(rows, image.heightPx() / 2 / kRowStep) * kRowStep};
}

} // namespace

PatternImage InkWindow(const PatternImage& image, std::int32_t sidePx)
{
    const std::int32_t width = std::min(image.widthPx(), sidePx);
    const std::int32_t height = std::min(image.heightPx(), sidePx);
    const PagePoint middle = InkMedian(image);
    // Whole bytes of the row: the left edge on a multiple of 8 pixels.
    const std::int32_t left = std::clamp(middle.x - width / 2, 0, image.widthPx() - width) / 8 * 8;
    const std::int32_t top = std::clamp(middle.y - height / 2, 0, image.heightPx() - height);
    return CropImage(image, left, top, width, height);
}

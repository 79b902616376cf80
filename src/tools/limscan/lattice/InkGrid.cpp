/*
 * Reduces a packed bitmap to a coarse grid of ink counts with the mean removed, and supplies the
 * complex waves that the frequency search multiplies with it. One wave per axis is enough, as a
 * two-dimensional wave is their product.
 */
#include "tools/limscan/lattice/InkGrid.h"

#include "common/BitCount.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kCellBytes = kCellPx / 8;

} // namespace

InkGrid CountInk(const PatternImage& image)
{
    InkGrid grid;
    const int rowBytes = static_cast<int>(image.rowBytes());
    grid.width = (rowBytes + kCellBytes - 1) / kCellBytes;
    grid.height = (image.heightPx() + kCellPx - 1) / kCellPx;
    grid.ink.assign(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height), 0);
    std::array<std::uint8_t, 256> blackPixels{};
    // A clear bit is a black pixel, so the table counts the zeros of each byte value.
    for (int b = 0; b < 256; ++b)
        blackPixels[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(BitCount(0xFFu & ~static_cast<unsigned>(b)));
    // The bits past the width in a row's last byte are white.
    const int spare = rowBytes * 8 - image.widthPx();
    // Sets the low `spare` bits, so 3 spare bits give 0x07; or-ing this into the last byte turns
    // them white.
    const auto pastWidth = static_cast<std::uint8_t>(~(0xFFu << spare));
    std::vector<std::uint32_t> rowInk(static_cast<std::size_t>(grid.width));
    for (std::int32_t y0 = 0; y0 < image.heightPx(); y0 += kCellPx) {
        std::fill(rowInk.begin(), rowInk.end(), 0);
        for (std::int32_t y = y0; y < std::min(image.heightPx(), y0 + kCellPx); ++y) {
            const std::uint8_t* row = image.row(y);
            for (int b = 0; b + 1 < rowBytes; ++b)
                rowInk[static_cast<std::size_t>(b / kCellBytes)] += blackPixels[row[b]];
            rowInk[static_cast<std::size_t>((rowBytes - 1) / kCellBytes)] += blackPixels[row[rowBytes - 1] | pastWidth];
        }
        double* cells = grid.ink.data() + static_cast<std::size_t>(y0 / kCellPx) * static_cast<std::size_t>(grid.width);
        for (int x = 0; x < grid.width; ++x)
            cells[x] = rowInk[static_cast<std::size_t>(x)];
    }
    double sum = 0;
    for (double v : grid.ink)
        sum += v;
    // The mean is kept because the caller derives the ink share and the blank-page test from it;
    // left in the cells, it would leak into the low frequencies searched.
    grid.mean = grid.ink.empty() ? 0 : sum / static_cast<double>(grid.ink.size());
    for (double& v : grid.ink)
        v -= grid.mean;
    return grid;
}

std::vector<std::complex<double>> Waves(double k, int n)
{
    std::vector<std::complex<double>> waves(static_cast<std::size_t>(n));
    // Positions count from image pixel 0, so cell 2 stands at 39.5, and phases convert directly
    // into the map's translation.
    for (int i = 0; i < n; ++i)
        waves[static_cast<std::size_t>(i)] = std::polar(1.0, -kTwoPi * k * (kCellPx * i + kCellCentre));
    return waves;
}

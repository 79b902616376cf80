#include "tools/limscan/lattice/LatticeTurn.h"

#include "patternformat/PageGeometry.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using Complex = std::complex<double>;

// The lattice frequencies' distance from the origin, cycles per page pixel.
const double kRingRadius = std::sqrt(2.0) / kLatticePeriodPx;
// How far the ring searched reaches either side of a page at the nominal
// scale, as a share of its radius.
constexpr double kRingShare = 0.12;
// The ink grid's cells are summed by 2 x 2 for the ring search, but for a
// page smaller than kLeastMergedScale image pixels per page pixel: its
// lattice repeats too often for cells of 32 pixels, whose samples reach 64
// pixels' repeats (every 80 pixels across the gutters at half scale, 71 at
// the ring's far edge, 54 at a third).
constexpr int kMerge = 2;
constexpr double kLeastMergedScale = 0.6;
// Two frequencies pair as the lattice's when they stand square within this
// many degrees and their distances from the origin agree within this share.
constexpr double kSquareDegrees = 8;
constexpr double kRadiusAgreement = 0.08;
// The strongest frequencies each tried as one of the pair.
constexpr std::size_t kPairsTried = 12;
constexpr double kDegreesPerRadian = 360 / kTwoPi;

struct RingPoint {
    double kx, ky;   // cycles per image pixel, ky >= 0
    double amplitude;
    double degrees() const { return std::atan2(ky, kx) * kDegreesPerRadian; }
    double radius() const { return std::hypot(kx, ky); }
};

// The ink summed over cells of merge x merge grid cells.
std::vector<double> MergedCells(const InkGrid& grid, int merge, int& width, int& height)
{
    width = (grid.width + merge - 1) / merge;
    height = (grid.height + merge - 1) / merge;
    std::vector<double> merged(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            merged[static_cast<std::size_t>(y / merge) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x / merge)] +=
                grid.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width) +
                         static_cast<std::size_t>(x)];
    return merged;
}

// exp(-2 pi i k x) at the centres of merged cells 0 .. n - 1 of one axis,
// each `cellPx` pixels.
std::vector<Complex> MergedWaves(double k, int n, double cellPx)
{
    std::vector<Complex> waves(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        waves[static_cast<std::size_t>(i)] = std::polar(1.0, -kTwoPi * k * (cellPx * i + (cellPx - 1) / 2));
    return waves;
}

// The ink's amplitude at every frequency of the half ring (ky >= 0) on the
// grid of the image's frequency steps (1 / width, 1 / height).
std::vector<RingPoint> RingAmplitudes(const InkGrid& grid, std::int32_t widthPx, std::int32_t heightPx, double least,
                                      double most, int merge)
{
    int width = 0, height = 0;
    const std::vector<double> cells = MergedCells(grid, merge, width, height);
    const double cellPx = merge * kCellPx;
    const double stepX = 1.0 / widthPx, stepY = 1.0 / heightPx;
    const int columns = static_cast<int>(std::ceil(most / stepX));
    const int rows = static_cast<int>(std::ceil(most / stepY));
    std::vector<std::vector<Complex>> wys;
    for (int j = 0; j <= rows; ++j)
        wys.push_back(MergedWaves(j * stepY, height, cellPx));
    std::vector<RingPoint> points;
    std::vector<Complex> rowSums(static_cast<std::size_t>(height));
    for (int i = -columns; i <= columns; ++i) {
        const double kx = i * stepX;
        // The rows of ky reaching the ring at this kx.
        const double inner = least * least - kx * kx;
        const int firstRow = inner > 0 ? static_cast<int>(std::floor(std::sqrt(inner) / stepY)) : 0;
        const double outer = most * most - kx * kx;
        if (outer < 0)
            continue;
        const int lastRow = std::min(rows, static_cast<int>(std::ceil(std::sqrt(outer) / stepY)));
        const std::vector<Complex> wx = MergedWaves(kx, width, cellPx);
        for (int y = 0; y < height; ++y) {
            const double* row = cells.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            double re = 0, im = 0;
            for (int x = 0; x < width; ++x) {
                re += row[x] * wx[static_cast<std::size_t>(x)].real();
                im += row[x] * wx[static_cast<std::size_t>(x)].imag();
            }
            rowSums[static_cast<std::size_t>(y)] = Complex(re, im);
        }
        for (int j = firstRow; j <= lastRow; ++j) {
            const double ky = j * stepY;
            const double r = std::hypot(kx, ky);
            if (r < least || r > most)
                continue;
            const std::vector<Complex>& wy = wys[static_cast<std::size_t>(j)];
            Complex total = 0;
            for (int y = 0; y < height; ++y)
                total += rowSums[static_cast<std::size_t>(y)] * wy[static_cast<std::size_t>(y)];
            points.push_back({kx, ky, std::abs(total)});
        }
    }
    return points;
}

// Degrees brought into (-45, 45] by quarter turns.
double WithinEighthTurn(double degrees)
{
    degrees = std::fmod(degrees, 90.0);
    if (degrees > 45)
        degrees -= 90;
    if (degrees <= -45)
        degrees += 90;
    return degrees;
}

} // namespace

LatticeTurn FindLatticeTurn(const InkGrid& grid, std::int32_t widthPx, std::int32_t heightPx, double nominalScale)
{
    LatticeTurn turn;
    const double radius = kRingRadius / nominalScale;
    const int merge = nominalScale >= kLeastMergedScale ? kMerge : 1;
    std::vector<RingPoint> points =
        RingAmplitudes(grid, widthPx, heightPx, radius * (1 - kRingShare), radius * (1 + kRingShare), merge);
    if (points.empty())
        return turn;
    std::sort(points.begin(), points.end(),
              [](const RingPoint& a, const RingPoint& b) { return a.amplitude > b.amplitude; });
    const double median = points[points.size() / 2].amplitude;
    // The best pair square to each other; the lattice frequency along the
    // page's x + y stands 45 degrees past the page's turn.
    double best = -1;
    for (std::size_t i = 0; i < std::min(kPairsTried, points.size()); ++i)
        for (std::size_t j = 0; j < points.size(); ++j) {
            const RingPoint& a = points[i];
            const RingPoint& b = points[j];
            if (a.amplitude + b.amplitude <= best)
                break;
            const double apart = std::abs(std::remainder(a.degrees() - b.degrees(), 180.0));
            const double meanRadius = (a.radius() + b.radius()) / 2;
            if (std::abs(apart - 90) > kSquareDegrees ||
                std::abs(a.radius() - b.radius()) > kRadiusAgreement * meanRadius)
                continue;
            best = a.amplitude + b.amplitude;
            // The two turns the pair gives, averaged where they lie close.
            const double ta = WithinEighthTurn(a.degrees() - 45);
            const double tb = ta + std::remainder(WithinEighthTurn(b.degrees() - 45) - ta, 90.0) / 2;
            turn.degrees = WithinEighthTurn(tb);
            turn.scale = kRingRadius / meanRadius;
            turn.prominence = median > 0 ? std::min(a.amplitude, b.amplitude) / median : 0;
            turn.found = true;
        }
    return turn;
}

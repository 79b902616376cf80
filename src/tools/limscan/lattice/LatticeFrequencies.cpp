#include "tools/limscan/lattice/LatticeFrequencies.h"

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/lattice/InkGrid.h"
#include "tools/limscan/lattice/LatticeTurn.h"
#include "tools/limscan/lattice/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

// The two lattice frequencies of the page, cycles per page pixel: the
// gutters repeat every 228 pixels along x + y and along x - y.
constexpr double kLatticeFrequency = 1.0 / kLatticePeriodPx;
constexpr std::array<std::array<double, 2>, 2> kPageFrequencies = {{
    {kLatticeFrequency, kLatticeFrequency},
    {kLatticeFrequency, -kLatticeFrequency},
}};
// Each frequency is looked for this many of the image's frequency steps
// (1 / width, 1 / height) either way of where the ring search put it.
constexpr double kSearchSteps = 2;
constexpr double kRadiansPerDegree = kTwoPi / 360;
// Tiles over which the phase drift is measured, in cells (256 pixels), and
// how far a tile's phase may stray from the fit and still count, radians.
constexpr int kTileCells = 16;
constexpr double kStrayPhase = 0.6;
constexpr int kRefinements = 3;
// Scales outside these (as shares of the nominal scale) are not a page at the
// resolution looked for.
constexpr double kLeastScale = 0.9;
constexpr double kMostScale = 1.1;

// The ink's Fourier coefficient at (kx, ky) over cells [x0, x1) x [y0, y1).
Complex Coefficient(const InkGrid& grid, const std::vector<Complex>& wx, const std::vector<Complex>& wy, int x0,
                    int x1, int y0, int y1)
{
    Complex total = 0;
    for (int y = y0; y < y1; ++y) {
        const double* row = grid.ink.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width);
        double re = 0, im = 0;
        for (int x = x0; x < x1; ++x) {
            re += row[x] * wx[static_cast<std::size_t>(x)].real();
            im += row[x] * wx[static_cast<std::size_t>(x)].imag();
        }
        total += Complex(re, im) * wy[static_cast<std::size_t>(y)];
    }
    return total;
}

// The strongest frequency within kSearchSteps of the image's frequency steps
// of a rough one, on a grid of half those steps, refined between grid points.
std::array<double, 2> CoarseFrequency(const InkGrid& grid, const std::array<double, 2>& rough, double widthPx,
                                      double heightPx)
{
    const double stepX = 0.5 / widthPx;
    const double stepY = 0.5 / heightPx;
    const int nx = static_cast<int>(2 * kSearchSteps);
    const int ny = static_cast<int>(2 * kSearchSteps);
    std::vector<double> power(static_cast<std::size_t>((2 * nx + 1) * (2 * ny + 1)));
    std::vector<std::vector<Complex>> wys;
    for (int j = -ny; j <= ny; ++j)
        wys.push_back(Waves(rough[1] + j * stepY, grid.height));
    std::vector<Complex> rows(static_cast<std::size_t>(grid.height));
    for (int i = -nx; i <= nx; ++i) {
        const std::vector<Complex> wx = Waves(rough[0] + i * stepX, grid.width);
        for (int y = 0; y < grid.height; ++y) {
            const double* row = grid.ink.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width);
            double re = 0, im = 0;
            for (int x = 0; x < grid.width; ++x) {
                re += row[x] * wx[static_cast<std::size_t>(x)].real();
                im += row[x] * wx[static_cast<std::size_t>(x)].imag();
            }
            rows[static_cast<std::size_t>(y)] = Complex(re, im);
        }
        for (int j = -ny; j <= ny; ++j) {
            const std::vector<Complex>& wy = wys[static_cast<std::size_t>(j + ny)];
            Complex total = 0;
            for (int y = 0; y < grid.height; ++y)
                total += rows[static_cast<std::size_t>(y)] * wy[static_cast<std::size_t>(y)];
            power[static_cast<std::size_t>((i + nx) * (2 * ny + 1) + (j + ny))] = std::abs(total);
        }
    }
    const auto best = static_cast<int>(std::max_element(power.begin(), power.end()) - power.begin());
    const int bi = best / (2 * ny + 1);
    const int bj = best % (2 * ny + 1);
    auto at = [&](int i, int j) { return power[static_cast<std::size_t>(i * (2 * ny + 1) + j)]; };
    double fx = 0, fy = 0;
    if (bi > 0 && bi < 2 * nx)
        fx = ParabolaTop(at(bi - 1, bj), at(bi, bj), at(bi + 1, bj));
    if (bj > 0 && bj < 2 * ny)
        fy = ParabolaTop(at(bi, bj - 1), at(bi, bj), at(bi, bj + 1));
    return {rough[0] + (bi - nx + fx) * stepX, rough[1] + (bj - ny + fy) * stepY};
}

// Refines a frequency from how its phase drifts over tiles of the image: a
// frequency off by d turns the phase of a tile at x by 2 pi d.x. Returns the
// image-wide coefficient at the refined frequency.
Complex RefineFrequency(const InkGrid& grid, std::array<double, 2>& k)
{
    Complex whole = 0;
    for (int round = 0; round <= kRefinements; ++round) {
        const std::vector<Complex> wx = Waves(k[0], grid.width);
        const std::vector<Complex> wy = Waves(k[1], grid.height);
        struct Tile {
            Complex c;
            double x, y;
        };
        std::vector<Tile> tiles;
        whole = 0;
        for (int y0 = 0; y0 < grid.height; y0 += kTileCells)
            for (int x0 = 0; x0 < grid.width; x0 += kTileCells) {
                const int x1 = std::min(grid.width, x0 + kTileCells);
                const int y1 = std::min(grid.height, y0 + kTileCells);
                const Complex c = Coefficient(grid, wx, wy, x0, x1, y0, y1);
                tiles.push_back({c, kCellPx * (x0 + x1) / 2.0, kCellPx * (y0 + y1) / 2.0});
                whole += c;
            }
        if (round == kRefinements || std::abs(whole) == 0)
            break;
        // Weighted least squares of phase = a + 2 pi (dx x + dy y), fitted
        // again without the tiles that stray far from the first fit (parts of
        // the page where the word or damage shifts the phase).
        double delta[3] = {};
        bool solved = false;
        for (int pass = 0; pass < 2; ++pass) {
            std::array<std::array<double, 3>, 3> s{};
            std::array<double, 3> r{};
            for (const Tile& t : tiles) {
                const double w = std::abs(t.c);
                const double phase = std::arg(t.c * std::conj(whole));
                const double basis[3] = {1, kTwoPi * t.x, kTwoPi * t.y};
                if (w == 0 || (solved && std::abs(std::remainder(phase - (delta[0] + basis[1] * delta[1] +
                                                                            basis[2] * delta[2]),
                                                                  kTwoPi)) > kStrayPhase))
                    continue;
                for (std::size_t i = 0; i < 3; ++i) {
                    for (std::size_t j = 0; j < 3; ++j)
                        s[i][j] += w * basis[i] * basis[j];
                    r[i] += w * basis[i] * phase;
                }
            }
            // A degenerate system (one row of tiles) keeps what it has.
            std::array<double, 3> next{};
            if (!SolveLinear(s, r, next))
                break;
            std::copy(next.begin(), next.end(), delta);
            solved = true;
        }
        if (!solved)
            break;
        // A tile's coefficient turns by 2 pi (k_true - k).x: the phase rises
        // with x when the frequency is too low.
        k[0] += delta[1];
        k[1] += delta[2];
    }
    return whole;
}

// Phase of the page's own ink at a lattice frequency, the page origin at 0:
// every module of a block inked alike, the gutters blank.
double PagePhase(const std::array<double, 2>& k)
{
    Complex sum = 0;
    auto add = [&](BlockOffset o) {
        const PagePoint p = BlockPixel(0, kFirstBandY, o);
        sum += std::polar(1.0, -kTwoPi * (k[0] * p.x + k[1] * p.y));
    };
    ForEachCellPosition(add);
    return std::arg(sum);
}

} // namespace

FrequencyEstimate EstimateFromFrequencies(const PatternImage& image, double nominalScale)
{
    FrequencyEstimate estimate;
    const InkGrid grid = CountInk(image);
    estimate.inkShare = grid.mean / (kCellPx * kCellPx);
    if (grid.mean <= 0) {
        estimate.failure = {ReadFailureKind::BlankPage, "lattice: the page is blank"};
        return estimate;
    }
    const LatticeTurn turn = FindLatticeTurn(grid, image.widthPx(), image.heightPx(), nominalScale);
    if (!turn.found) {
        estimate.failure = {ReadFailureKind::NoLattice, "lattice: no block lattice found"};
        return estimate;
    }
    // Each lattice frequency as it appears in the image, and its phase there:
    // the page's turned by the rough turn and scaled by the rough scale.
    std::array<std::array<double, 2>, 2> k{};
    std::array<double, 2> phase{};
    const double c = std::cos(turn.degrees * kRadiansPerDegree) / turn.scale;
    const double sn = std::sin(turn.degrees * kRadiansPerDegree) / turn.scale;
    for (std::size_t j = 0; j < 2; ++j) {
        const std::array<double, 2>& page = kPageFrequencies[j];
        const std::array<double, 2> rough = {c * page[0] - sn * page[1], sn * page[0] + c * page[1]};
        k[j] = CoarseFrequency(grid, rough, image.widthPx(), image.heightPx());
        const Complex whole = RefineFrequency(grid, k[j]);
        phase[j] = std::arg(whole);
    }
    // The frequencies move as A^-T moves them: K_image = A^-T K_page, with
    // the frequencies as columns.
    const double p11 = kPageFrequencies[0][0], p21 = kPageFrequencies[0][1];
    const double p12 = kPageFrequencies[1][0], p22 = kPageFrequencies[1][1];
    const double pd = p11 * p22 - p12 * p21;
    // M = K_image K_page^-1 = A^-T.
    const double m11 = (k[0][0] * p22 - k[1][0] * p21) / pd, m12 = (-k[0][0] * p12 + k[1][0] * p11) / pd;
    const double m21 = (k[0][1] * p22 - k[1][1] * p21) / pd, m22 = (-k[0][1] * p12 + k[1][1] * p11) / pd;
    const double md = m11 * m22 - m12 * m21;
    if (!(std::abs(md) > 0)) {
        estimate.failure = {ReadFailureKind::NoLattice, "lattice: no block lattice found"};
        return estimate;
    }
    // A = (M^-1)^T.
    estimate.map.a11 = m22 / md;
    estimate.map.a12 = -m21 / md;
    estimate.map.a21 = -m12 / md;
    estimate.map.a22 = m11 / md;
    const double scaleX = estimate.map.scaleX() / nominalScale, scaleY = estimate.map.scaleY() / nominalScale;
    if (!(scaleX > kLeastScale && scaleX < kMostScale && scaleY > kLeastScale && scaleY < kMostScale)) {
        estimate.failure = {ReadFailureKind::NoLattice,
                            "lattice: no block lattice found at " +
                                std::to_string(static_cast<int>(std::lround(kPageDpi * nominalScale))) + " dpi"};
        return estimate;
    }
    // The phase at k_image is the page's phase less 2 pi k_image.t: two
    // equations for the translation t, up to a lattice step.
    double r[2];
    for (std::size_t j = 0; j < 2; ++j) {
        double turns = (PagePhase(kPageFrequencies[j]) - phase[j]) / kTwoPi;
        r[j] = turns - std::floor(turns);
    }
    const double kd = k[0][0] * k[1][1] - k[0][1] * k[1][0];
    estimate.map.tx = (r[0] * k[1][1] - r[1] * k[0][1]) / kd;
    estimate.map.ty = (-r[0] * k[1][0] + r[1] * k[0][0]) / kd;

    estimate.found = true;
    return estimate;
}

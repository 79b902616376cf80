#include "tools/limscan/LatticeFit.h"

#include "common/BitCount.h"
#include "tools/limscan/BlockLattice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using Complex = std::complex<double>;

constexpr double kTwoPi = 6.283185307179586;
// Ink is summed over cells of 16 x 16 pixels (two bytes of a packed row by
// sixteen rows), 14 cells to a lattice period; a cell's sample stands at its centre.
constexpr int kCellPx = 16;
constexpr int kCellBytes = kCellPx / 8;
constexpr double kCellCentre = (kCellPx - 1) / 2.0;
// The two lattice frequencies of the page, cycles per page pixel: the
// gutters repeat every 228 pixels along x + y and along x - y.
constexpr double kLatticeFrequency = 1.0 / kLatticePeriodPx;
constexpr std::array<std::array<double, 2>, 2> kPageFrequencies = {{
    {kLatticeFrequency, kLatticeFrequency},
    {kLatticeFrequency, -kLatticeFrequency},
}};
// A turn of up to about 3.5 degrees and a stretch of up to about 4 percent
// move each frequency component by at most this share of its value.
constexpr double kSearchShare = 0.12;
// Tiles over which the phase drift is measured, in cells (256 pixels), and
// how far a tile's phase may stray from the fit and still count, radians.
constexpr int kTileCells = 16;
constexpr double kStrayPhase = 0.6;
constexpr int kRefinements = 3;
// Blocks whose gutters are inked to judge the fit.
constexpr std::size_t kGutterBlocks = 40;
// Inner reach of a gutter diamond: pixels nearer than the neighbouring
// modules' rims.
constexpr int kGutterReach = kDiamondRadius - 2;
// The search for each block's module centres: first over a whole module
// diamond, then near the fitted map; and the reach of the ink counted around
// each centre.
constexpr int kFirstSpan = kDiamondRadius + 1;
constexpr int kLaterSpan = 3;
constexpr int kCentreReach = 1;
// Every kCentreStride-th module of a block is looked at.
constexpr std::size_t kCentreStride = 2;
// The centres are then settled on the centroid of the ink around them.
constexpr int kCentroidReach = kDiamondRadius - 2;
constexpr int kCentroidRounds = 3;
// Neighbouring module centres are this many pixels apart along x and along y.
constexpr int kModuleStepPx = 2 * kModulePitchPx;
// A block's place is taken from its gutters only when the blankest choice
// holds at most this share of the ink of the next.
constexpr double kGutterChoice = 0.6;
// Blocks whose gutters refine the map, and the fewest that may.
constexpr std::size_t kFirstRefineBlocks = 48;
constexpr std::size_t kLaterRefineBlocks = 96;
constexpr int kLeastRefineBlocks = 6;
// Centre ink must rise by at least this much over its mean to tell.
constexpr double kLeastContrast = 20;
// Below this share of the gutters' fair share of ink the lattice is taken as
// found; a page with no lattice inks its gutters like the rest.
constexpr double kGutterInkLimit = 0.5;

// Pixel (x, y) of the image is black; outside the image is white paper.
bool BlackAt(const PatternImage& image, std::int32_t x, std::int32_t y)
{
    return x >= 0 && y >= 0 && x < image.widthPx() && y < image.heightPx() && image.isBlack(x, y);
}

struct InkGrid {
    int width = 0, height = 0;
    std::vector<double> ink;   // black pixels per cell, the mean taken off
    double mean = 0;
};

InkGrid CountInk(const PatternImage& image)
{
    InkGrid grid;
    const int rowBytes = static_cast<int>(image.rowBytes());
    grid.width = (rowBytes + kCellBytes - 1) / kCellBytes;
    grid.height = (image.heightPx() + kCellPx - 1) / kCellPx;
    grid.ink.assign(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height), 0);
    std::array<std::uint8_t, 256> blackPixels{};
    for (int b = 0; b < 256; ++b)
        blackPixels[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(BitCount(0xFFu & ~static_cast<unsigned>(b)));
    // The bits past the width in a row's last byte are white.
    const int spare = rowBytes * 8 - image.widthPx();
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
    grid.mean = grid.ink.empty() ? 0 : sum / static_cast<double>(grid.ink.size());
    for (double& v : grid.ink)
        v -= grid.mean;
    return grid;
}

// exp(-2 pi i k x) at the centres of cells 0 .. n - 1 of one axis.
std::vector<Complex> Waves(double k, int n)
{
    std::vector<Complex> waves(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        waves[static_cast<std::size_t>(i)] = std::polar(1.0, -kTwoPi * k * (kCellPx * i + kCellCentre));
    return waves;
}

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

// Offset of a parabola's top from the middle of three samples.
double ParabolaTop(double left, double middle, double right)
{
    const double curve = left - 2 * middle + right;
    return curve < 0 ? 0.5 * (left - right) / curve : 0;
}

// The strongest frequency near the nominal one, on a grid of half the image's
// frequency resolution, refined between grid points.
std::array<double, 2> CoarseFrequency(const InkGrid& grid, const std::array<double, 2>& nominal, double widthPx,
                                      double heightPx)
{
    const double stepX = 0.5 / widthPx;
    const double stepY = 0.5 / heightPx;
    const int nx = static_cast<int>(std::ceil(kSearchShare * std::abs(nominal[0]) / stepX));
    const int ny = static_cast<int>(std::ceil(kSearchShare * std::abs(nominal[1]) / stepY));
    std::vector<double> power(static_cast<std::size_t>((2 * nx + 1) * (2 * ny + 1)));
    std::vector<std::vector<Complex>> wys;
    for (int j = -ny; j <= ny; ++j)
        wys.push_back(Waves(nominal[1] + j * stepY, grid.height));
    std::vector<Complex> rows(static_cast<std::size_t>(grid.height));
    for (int i = -nx; i <= nx; ++i) {
        const std::vector<Complex> wx = Waves(nominal[0] + i * stepX, grid.width);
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
    return {nominal[0] + (bi - nx + fx) * stepX, nominal[1] + (bj - ny + fy) * stepY};
}

double Det3(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Solves s x = r by Cramer's rule; false when s is (nearly) singular.
bool Solve3(const double s[3][3], const double r[3], double x[3])
{
    const double d = Det3(s);
    if (!(std::abs(d) > 1e-300))
        return false;
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == c ? r[i] : s[i][j];
        x[c] = Det3(m) / d;
    }
    return true;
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
            double s[3][3] = {};
            double r[3] = {};
            for (const Tile& t : tiles) {
                const double w = std::abs(t.c);
                const double phase = std::arg(t.c * std::conj(whole));
                const double basis[3] = {1, kTwoPi * t.x, kTwoPi * t.y};
                if (w == 0 || (solved && std::abs(std::remainder(phase - (delta[0] + basis[1] * delta[1] +
                                                                            basis[2] * delta[2]),
                                                                  kTwoPi)) > kStrayPhase))
                    continue;
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j)
                        s[i][j] += w * basis[i] * basis[j];
                    r[i] += w * basis[i] * phase;
                }
            }
            // A degenerate system (one row of tiles) keeps what it has.
            double next[3];
            if (!Solve3(s, r, next))
                break;
            std::copy(next, next + 3, delta);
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
    for (const BlockOffset& o : kModuleOffsets)
        add(o);
    for (std::size_t i = 0; i < kRingPositions; ++i)
        add(kFrameOffsets[i]);
    return std::arg(sum);
}

// The gutter positions of one block, as table positions.
std::vector<BlockOffset> GutterOffsets()
{
    std::vector<BlockOffset> offsets;
    for (std::int32_t r : kGutterRows)
        for (std::int32_t c = 0; c < kLatticeRepeat; ++c)
            offsets.push_back(ModuleAt(r, c));
    for (std::int32_t c : kGutterColumns)
        for (std::int32_t r = kGutterRows[1] + 1 - kLatticeRepeat; r < kGutterRows[0]; ++r)
            offsets.push_back(ModuleAt(r, c));
    return offsets;
}

// Black pixels in the inner diamonds of the gutters of the sampled blocks.
long long GutterInk(const PatternImage& image, const PageMap& map, const std::vector<PagePoint>& blocks,
                    const std::vector<BlockOffset>& gutters)
{
    long long ink = 0;
    for (const PagePoint& block : blocks)
        for (const BlockOffset& o : gutters) {
            const PagePoint p = BlockPixel(block.x, block.y, o);
            double fx = 0, fy = 0;
            map.apply(p.x, p.y, fx, fy);
            const auto x = NearestPixel((fx));
            const auto y = NearestPixel((fy));
            for (int dy = -kGutterReach; dy <= kGutterReach; ++dy) {
                const int reach = kGutterReach - std::abs(dy);
                for (int dx = -reach; dx <= reach; ++dx)
                    ink += BlackAt(image, x + dx, y + dy);
            }
        }
    return ink;
}

// Blocks spread evenly over those in the image.
std::vector<PagePoint> SpreadSample(const std::vector<PagePoint>& blocks, std::size_t count)
{
    if (blocks.size() <= count)
        return blocks;
    std::vector<PagePoint> sample;
    for (std::size_t i = 0; i < count; ++i)
        sample.push_back(blocks[i * blocks.size() / count]);
    return sample;
}

// Judges the fitted lattice by the ink its gutters hold: on a page of this
// kind they are blank but for the markers, which only some blocks have, so
// the typical (median) block is taken.
void CheckGutters(const PatternImage& image, LatticeFit& fit, double inkShare)
{
    const std::vector<BlockOffset> gutters = GutterOffsets();
    const std::vector<PagePoint> blocks =
        SpreadSample(BlocksInImage(fit.map, image.widthPx(), image.heightPx(), kDiamondRadius), kGutterBlocks);
    if (blocks.empty()) {
        fit.failure = "lattice: the image holds no whole block";
        return;
    }
    std::vector<long long> inks;
    for (const PagePoint& block : blocks)
        inks.push_back(GutterInk(image, fit.map, {block}, gutters));
    std::nth_element(inks.begin(), inks.begin() + static_cast<std::ptrdiff_t>(inks.size() / 2), inks.end());
    const long long typical = inks[inks.size() / 2];
    const int diamondPixels = 2 * kGutterReach * (kGutterReach + 1) + 1;
    const double fair = inkShare * static_cast<double>(gutters.size()) * diamondPixels;
    fit.gutterInk = fair > 0 ? static_cast<double>(typical) / fair : 1;
    if (fit.gutterInk > kGutterInkLimit) {
        fit.failure = "lattice: no block lattice found (the gutters between blocks are not blank)";
        return;
    }
    fit.found = true;
}

// Ink near the centres of all of a block's modules, the map moved by (dx, dy)
// image pixels. The background cells put a cluster of dots at each module's
// centre, so the ink peaks where the centres are met.
long long CentreInk(const PatternImage& image, const std::vector<PagePoint>& centres, int dx, int dy)
{
    long long ink = 0;
    for (const PagePoint& c : centres) {
        const std::int32_t x = c.x + dx, y = c.y + dy;
        for (int ddy = -kCentreReach; ddy <= kCentreReach; ++ddy) {
            const int reach = kCentreReach - std::abs(ddy);
            for (int ddx = -reach; ddx <= reach; ++ddx)
                ink += BlackAt(image, x + ddx, y + ddy);
        }
    }
    return ink;
}

// The image pixels nearest to the centres of every other module of a block
// (data square and frame), as the map puts them.
std::vector<PagePoint> ModuleCentres(const PageMap& map, PagePoint block)
{
    std::vector<PagePoint> centres;
    auto add = [&](BlockOffset o) {
        const PagePoint p = BlockPixel(block.x, block.y, o);
        double fx = 0, fy = 0;
        map.apply(p.x, p.y, fx, fy);
        centres.push_back({NearestPixel(fx), NearestPixel(fy)});
    };
    for (std::size_t i = 0; i < kModuleOffsets.size(); i += kCentreStride)
        add(kModuleOffsets[i]);
    for (std::size_t i = 0; i < kRingPositions; i += kCentreStride)
        add(kFrameOffsets[i]);
    return centres;
}

// The mean offset of the ink around the module centres of one block from
// those centres, the map moved by (dx, dy) image pixels; false without ink.
// Clusters sit at the centres and single dots lie evenly around them, so the
// offset points at the true centres.
bool InkCentroid(const PatternImage& image, const std::vector<PagePoint>& centres, int dx, int dy, double& cx,
                 double& cy)
{
    long long sumX = 0, sumY = 0, count = 0;
    for (const PagePoint& c : centres) {
        const std::int32_t x = c.x + dx, y = c.y + dy;
        for (int ddy = -kCentroidReach; ddy <= kCentroidReach; ++ddy) {
            const int reach = kCentroidReach - std::abs(ddy);
            for (int ddx = -reach; ddx <= reach; ++ddx)
                if (BlackAt(image, x + ddx, y + ddy)) {
                    sumX += ddx;
                    sumY += ddy;
                    ++count;
                }
        }
    }
    if (count == 0)
        return false;
    cx = static_cast<double>(sumX) / static_cast<double>(count);
    cy = static_cast<double>(sumY) / static_cast<double>(count);
    return true;
}

// Black pixels in the inner diamonds of one block's gutters, the map moved by
// (dx, dy) image pixels.
long long BlockGutterInk(const PatternImage& image, const PageMap& map, PagePoint block,
                         const std::vector<BlockOffset>& gutters, int dx, int dy)
{
    PageMap moved = map;
    moved.tx += dx;
    moved.ty += dy;
    return GutterInk(image, moved, {block}, gutters);
}

// Where a block's module centres lie, as a shift of the map's estimate in
// image pixels, to a fraction of a pixel; false when the ink does not tell.
// The centres are found as the shift within `span` (|dx| + |dy| <= span) that
// gathers the most ink at them; with `chooseModule`, the module lattice step
// that leaves the block's gutters blankest is then chosen, for the centres
// repeat every module and only the gutters tell the block's place.
bool BlockShift(const PatternImage& image, const PageMap& map, PagePoint block, int span, bool chooseModule,
                const std::vector<BlockOffset>& gutters, double& sx, double& sy, double& weight)
{
    const std::vector<PagePoint> centres = ModuleCentres(map, block);
    const int side = 2 * span + 1;
    std::vector<long long> ink(static_cast<std::size_t>(side * side), -1);
    auto at = [&](int dx, int dy) -> long long& {
        return ink[static_cast<std::size_t>((dy + span) * side + dx + span)];
    };
    long long most = -1, sum = 0;
    int count = 0, bx = 0, by = 0;
    for (int dy = -span; dy <= span; ++dy)
        for (int dx = -span + std::abs(dy); dx <= span - std::abs(dy); ++dx) {
            const long long v = CentreInk(image, centres, dx, dy);
            at(dx, dy) = v;
            sum += v;
            ++count;
            if (v > most) {
                most = v;
                bx = dx;
                by = dy;
            }
        }
    const double mean = static_cast<double>(sum) / count;
    if (std::abs(bx) + std::abs(by) >= span || static_cast<double>(most) - mean < kLeastContrast)
        return false;
    sx = bx;
    sy = by;
    for (int round = 0; round < kCentroidRounds; ++round) {
        double cx = 0, cy = 0;
        if (!InkCentroid(image, centres, NearestPixel(sx), NearestPixel(sy), cx, cy))
            return false;
        sx = NearestPixel(sx) + cx;
        sy = NearestPixel(sy) + cy;
    }
    weight = static_cast<double>(most) - mean;
    if (!chooseModule)
        return true;

    long long least = -1, next = -1;
    int stepX = 0, stepY = 0;
    // Module lattice steps n (6, 6) + m (6, -6), and the same moved by
    // (6, 0): the centres found may be the midpoints between true centres
    // where the word's dots outweigh the clusters.
    for (int parity = 0; parity <= 1; ++parity)
    for (int n = -1; n <= 1; ++n)
        for (int m = -1; m <= 1; ++m) {
            const int mx = kModuleStepPx * (n + m + parity), my = kModuleStepPx * (n - m);
            const long long v = BlockGutterInk(image, map, block, gutters, NearestPixel(sx) + mx, NearestPixel(sy) + my);
            if (least < 0 || v < least) {
                next = least;
                least = v;
                stepX = mx;
                stepY = my;
            } else if (next < 0 || v < next) {
                next = v;
            }
        }
    if (static_cast<double>(least) > kGutterChoice * static_cast<double>(next))
        return false;
    sx += stepX;
    sy += stepY;
    return true;
}

// Fits the map again from where each block's module centres lie: each block
// gives the image point of its centre, and a weighted least-squares fit of
// the six parameters takes them all.
void RefineFromBlocks(const PatternImage& image, LatticeFit& fit, int span, bool chooseModule, std::size_t count)
{
    const std::vector<BlockOffset> gutters = GutterOffsets();
    const std::vector<PagePoint> blocks = SpreadSample(
        BlocksInImage(fit.map, image.widthPx(), image.heightPx(), 2 * kModuleStepPx + span + kDiamondRadius),
        count);
    // Normal equations for x and for y, in (px, py, 1).
    double s[3][3] = {};
    double rx[3] = {}, ry[3] = {};
    int used = 0;
    for (const PagePoint& block : blocks) {
        double sx = 0, sy = 0, w = 0;
        if (!BlockShift(image, fit.map, block, span, chooseModule, gutters, sx, sy, w))
            continue;
        const PagePoint centre = BlockPixel(block.x, block.y, ModuleAt(kDataSide / 2, kDataSide / 2));
        double x = 0, y = 0;
        fit.map.apply(centre.x, centre.y, x, y);
        x += sx;
        y += sy;
        const double basis[3] = {static_cast<double>(centre.x), static_cast<double>(centre.y), 1};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                s[i][j] += w * basis[i] * basis[j];
            rx[i] += w * basis[i] * x;
            ry[i] += w * basis[i] * y;
        }
        ++used;
    }
    if (used < kLeastRefineBlocks)
        return;
    double ax[3], ay[3];
    if (!Solve3(s, rx, ax) || !Solve3(s, ry, ay))
        return;
    fit.map.a11 = ax[0];
    fit.map.a12 = ax[1];
    fit.map.tx = ax[2];
    fit.map.a21 = ay[0];
    fit.map.a22 = ay[1];
    fit.map.ty = ay[2];
}

} // namespace

LatticeFit FitLattice(const PatternImage& image)
{
    LatticeFit fit;
    const InkGrid grid = CountInk(image);
    if (grid.mean <= 0) {
        fit.failure = "lattice: the page is blank";
        return fit;
    }
    // Each lattice frequency as it appears in the image, and its phase there.
    std::array<std::array<double, 2>, 2> k{};
    std::array<double, 2> phase{};
    for (std::size_t j = 0; j < 2; ++j) {
        k[j] = CoarseFrequency(grid, kPageFrequencies[j], image.widthPx(), image.heightPx());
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
        fit.failure = "lattice: no block lattice found";
        return fit;
    }
    // A = (M^-1)^T.
    fit.map.a11 = m22 / md;
    fit.map.a12 = -m21 / md;
    fit.map.a21 = -m12 / md;
    fit.map.a22 = m11 / md;
    const double scaleX = fit.map.scaleX(), scaleY = fit.map.scaleY();
    if (!(scaleX > 0.9 && scaleX < 1.1 && scaleY > 0.9 && scaleY < 1.1)) {
        fit.failure = "lattice: no block lattice found at 600 dpi";
        return fit;
    }
    // The phase at k_image is the page's phase less 2 pi k_image.t: two
    // equations for the translation t, up to a lattice step.
    double r[2];
    for (std::size_t j = 0; j < 2; ++j) {
        double turns = (PagePhase(kPageFrequencies[j]) - phase[j]) / kTwoPi;
        r[j] = turns - std::floor(turns);
    }
    const double kd = k[0][0] * k[1][1] - k[0][1] * k[1][0];
    fit.map.tx = (r[0] * k[1][1] - r[1] * k[0][1]) / kd;
    fit.map.ty = (-r[0] * k[1][0] + r[1] * k[0][0]) / kd;

    RefineFromBlocks(image, fit, kFirstSpan, true, kFirstRefineBlocks);
    RefineFromBlocks(image, fit, kLaterSpan, false, kLaterRefineBlocks);
    CheckGutters(image, fit, grid.mean / (kCellPx * kCellPx));
    return fit;
}

/*
 * Solves for a weighted affine map from page points to image points and measures how far a map
 * misses a fix. Image x and y share one 3 by 3 matrix of sums and differ only in their right-hand
 * sides.
 */
#include "tools/limscan/lattice/BlockFix.h"

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/lattice/LeastSquares.h"

#include <array>
#include <cmath>
#include <cstddef>

PagePoint BlockCentre(PagePoint block)
{
    return BlockPixel(block.x, block.y, ModuleAt(kDataSide / 2, kDataSide / 2));
}

bool FitAffine(const std::vector<BlockFix>& fixes, std::size_t leastFixes, PageMap& map)
{
    if (fixes.size() < leastFixes)
        return false;
    // Normal equations for x and for y, in (px, py, 1), about the fixes'
    // first page point so that the sums stay well conditioned.
    const double ox = fixes.front().pageX, oy = fixes.front().pageY;
    std::array<std::array<double, 3>, 3> s{};
    std::array<double, 3> rx{}, ry{};
    for (const BlockFix& f : fixes) {
        const double basis[3] = {f.pageX - ox, f.pageY - oy, 1};
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j)
                s[i][j] += f.weight * basis[i] * basis[j];
            rx[i] += f.weight * basis[i] * f.x;
            ry[i] += f.weight * basis[i] * f.y;
        }
    }
    // Copied before either solve, so the y system starts from the same sums whatever the x solve
    // does to its matrix.
    std::array<std::array<double, 3>, 3> sy = s;
    std::array<double, 3> ax{}, ay{};
    if (!SolveLinear(s, rx, ax) || !SolveLinear(sy, ry, ay))
        return false;
    map = PageMap{};
    map.a11 = ax[0];
    map.a12 = ax[1];
    // Takes the shifted origin back out of the constant term: with a12 = 0, a11 = 2, ox = 100 and
    // a fitted constant of 50, tx is -150.
    map.tx = ax[2] - ax[0] * ox - ax[1] * oy;
    map.a21 = ay[0];
    map.a22 = ay[1];
    map.ty = ay[2] - ay[0] * ox - ay[1] * oy;
    return true;
}

double Misplacement(const PageMap& map, const BlockFix& fix)
{
    double x = 0, y = 0;
    map.apply(fix.pageX, fix.pageY, x, y);
    return std::hypot(x - fix.x, y - fix.y);
}

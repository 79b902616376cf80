// The page's projective map and its fit from block fixes: a map made as a
// camera's would be (turned, scaled, foreshortened) is recovered from the
// centres it puts blocks at, and the map's own inverse, move and tangent
// agree with where it puts points.
#include "tools/limscan/lattice/HomographyFit.h"

#include "tools/limscan/lattice/BlockFix.h"
#include "tools/limscan/lattice/PageMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A page 5000 x 7000 pixels photographed at a slant: turned 2 degrees,
// shrunk to about 0.55, its far (top) edge a fifth smaller than its near one.
PageMap Slanted()
{
    PageMap map;
    map.a11 = 0.55;
    map.a12 = -0.019;
    map.a21 = 0.019;
    map.a22 = 0.52;
    map.tx = 140;
    map.ty = 260;
    map.p1 = 2e-6;
    map.p2 = -3e-5;
    return map;
}

// Fixes on a grid of block centres over the page, as `map` puts them.
std::vector<BlockFix> FixesOf(const PageMap& map, int columns, int rows)
{
    std::vector<BlockFix> fixes;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            BlockFix f;
            f.pageX = 100 + 4800.0 * i / std::max(columns - 1, 1);
            f.pageY = 100 + 6800.0 * j / std::max(rows - 1, 1);
            map.apply(f.pageX, f.pageY, f.x, f.y);
            f.weight = 1 + (i + 2 * j) % 5;
            fixes.push_back(f);
        }
    return fixes;
}

TEST(HomographyFit, RecoversASlantedPage)
{
    const PageMap truth = Slanted();
    PageMap fitted;
    ASSERT_TRUE(FitHomography(FixesOf(truth, 12, 16), fitted));
    for (double py : {0.0, 3500.0, 7000.0})
        for (double px : {0.0, 2500.0, 5000.0}) {
            double x = 0, y = 0, fx = 0, fy = 0;
            truth.apply(px, py, x, y);
            fitted.apply(px, py, fx, fy);
            EXPECT_NEAR(fx, x, 1e-6) << px << ", " << py;
            EXPECT_NEAR(fy, y, 1e-6) << px << ", " << py;
        }
}

TEST(HomographyFit, TakesNoisyFixesToWithinTheirNoise)
{
    // Fixes off by up to half a pixel, a pattern that repeats every 7 fixes.
    const PageMap truth = Slanted();
    std::vector<BlockFix> fixes = FixesOf(truth, 12, 16);
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        fixes[k].x += 0.5 * std::sin(static_cast<double>(k));
        fixes[k].y += 0.5 * std::cos(1.7 * static_cast<double>(k));
    }
    PageMap fitted;
    ASSERT_TRUE(FitHomography(fixes, fitted));
    for (const BlockFix& f : FixesOf(truth, 5, 5)) {
        double fx = 0, fy = 0;
        fitted.apply(f.pageX, f.pageY, fx, fy);
        EXPECT_LT(std::hypot(fx - f.x, fy - f.y), 0.3) << f.pageX << ", " << f.pageY;
    }
}

TEST(HomographyFit, RefusesTooFewOrCollinearFixes)
{
    const PageMap truth = Slanted();
    PageMap fitted;
    fitted.tx = 42;
    EXPECT_FALSE(FitHomography(FixesOf(truth, 7, 1), fitted));   // seven, all on one line
    EXPECT_FALSE(FitHomography(FixesOf(truth, 20, 1), fitted));  // many, all on one line
    EXPECT_EQ(fitted.tx, 42);
}

TEST(PageMap, InverseMoveAndTangentAgreeWithTheMap)
{
    const PageMap map = Slanted();
    for (double py : {-200.0, 3100.0, 7200.0})
        for (double px : {-100.0, 2600.0, 5100.0}) {
            double x = 0, y = 0, bx = 0, by = 0;
            map.apply(px, py, x, y);
            map.invert(x, y, bx, by);
            EXPECT_NEAR(bx, px, 1e-6);
            EXPECT_NEAR(by, py, 1e-6);

            PageMap moved = map;
            moved.shift(3.5, -2.25);
            double mx = 0, my = 0;
            moved.apply(px, py, mx, my);
            EXPECT_NEAR(mx, x + 3.5, 1e-9);
            EXPECT_NEAR(my, y - 2.25, 1e-9);

            // The tangent agrees with the map to first order: a step of h
            // pixels strays by the order of h^2 p.
            const PageMap tangent = map.tangentAt(px, py);
            EXPECT_TRUE(tangent.affine());
            for (double h : {-20.0, 20.0}) {
                double ex = 0, ey = 0, tx = 0, ty = 0;
                map.apply(px + h, py + h, ex, ey);
                tangent.apply(px + h, py + h, tx, ty);
                EXPECT_NEAR(tx, ex, 0.05);
                EXPECT_NEAR(ty, ey, 0.05);
            }
        }
}

} // namespace

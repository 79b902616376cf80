#include "tools/limscan/lattice/HomographyFit.h"

#include "tools/limscan/lattice/LeastSquares.h"

#include <array>
#include <cmath>

namespace {

constexpr std::size_t kParameters = 8;
constexpr std::size_t kLeastFixes = 8;
constexpr int kGaussNewtonSteps = 3;

using Vector = std::array<double, kParameters>;
using Matrix = std::array<Vector, kParameters>;

// A similarity that takes points to coordinates centred on their weighted
// mean, scaled so that their mean distance from it is about 1.
struct Normalisation {
    double cx = 0, cy = 0, scale = 1;
};

template <typename Point>
Normalisation Normalise(const std::vector<BlockFix>& fixes, Point point)
{
    Normalisation n;
    double total = 0;
    for (const BlockFix& f : fixes) {
        double x = 0, y = 0;
        point(f, x, y);
        n.cx += f.weight * x;
        n.cy += f.weight * y;
        total += f.weight;
    }
    n.cx /= total;
    n.cy /= total;
    double spread = 0;
    for (const BlockFix& f : fixes) {
        double x = 0, y = 0;
        point(f, x, y);
        spread += f.weight * std::hypot(x - n.cx, y - n.cy);
    }
    spread /= total;
    n.scale = spread > 0 ? 1 / spread : 1;
    return n;
}

// h = (a11, a12, tx, a21, a22, ty, p1, p2) in normalised coordinates.
void Apply(const Vector& h, double u, double v, double& x, double& y, double& w)
{
    w = 1 + h[6] * u + h[7] * v;
    x = (h[0] * u + h[1] * v + h[2]) / w;
    y = (h[3] * u + h[4] * v + h[5]) / w;
}

// The map in page and image pixels from h in normalised coordinates:
// image = N_image^-1 H N_page.
PageMap Denormalised(const Vector& h, const Normalisation& page, const Normalisation& image)
{
    // N_page: u = s (px - cx). H then gives (X, Y, W); x = X / (s' W) + cx'.
    const double s = page.scale, si = image.scale;
    // Rows of H N_page: [h0 s, h1 s, h2 - s (h0 cx + h1 cy)] and so on.
    const double r[3][3] = {
        {h[0] * s, h[1] * s, h[2] - s * (h[0] * page.cx + h[1] * page.cy)},
        {h[3] * s, h[4] * s, h[5] - s * (h[3] * page.cx + h[4] * page.cy)},
        {h[6] * s, h[7] * s, 1 - s * (h[6] * page.cx + h[7] * page.cy)},
    };
    // N_image^-1 = [1/si 0 cx'; 0 1/si cy'; 0 0 1].
    double m[3][3];
    for (int j = 0; j < 3; ++j) {
        m[0][j] = r[0][j] / si + image.cx * r[2][j];
        m[1][j] = r[1][j] / si + image.cy * r[2][j];
        m[2][j] = r[2][j];
    }
    PageMap map;
    const double d = m[2][2];
    map.a11 = m[0][0] / d;
    map.a12 = m[0][1] / d;
    map.tx = m[0][2] / d;
    map.a21 = m[1][0] / d;
    map.a22 = m[1][1] / d;
    map.ty = m[1][2] / d;
    map.p1 = m[2][0] / d;
    map.p2 = m[2][1] / d;
    return map;
}

} // namespace

bool FitHomography(const std::vector<BlockFix>& fixes, PageMap& map)
{
    if (fixes.size() < kLeastFixes)
        return false;
    const Normalisation page = Normalise(fixes, [](const BlockFix& f, double& x, double& y) {
        x = f.pageX;
        y = f.pageY;
    });
    const Normalisation image = Normalise(fixes, [](const BlockFix& f, double& x, double& y) {
        x = f.x;
        y = f.y;
    });
    std::vector<std::array<double, 4>> points;   // u, v, x, y normalised
    for (const BlockFix& f : fixes)
        points.push_back({page.scale * (f.pageX - page.cx), page.scale * (f.pageY - page.cy),
                          image.scale * (f.x - image.cx), image.scale * (f.y - image.cy)});

    // The linear fit: a11 u + a12 v + tx - p1 u x - p2 v x = x, and for y.
    Matrix s{};
    Vector r{};
    auto add = [&](const Vector& row, double value, double weight) {
        for (std::size_t i = 0; i < kParameters; ++i) {
            for (std::size_t j = 0; j < kParameters; ++j)
                s[i][j] += weight * row[i] * row[j];
            r[i] += weight * row[i] * value;
        }
    };
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        const auto [u, v, x, y] = points[k];
        add({u, v, 1, 0, 0, 0, -u * x, -v * x}, x, fixes[k].weight);
        add({0, 0, 0, u, v, 1, -u * y, -v * y}, y, fixes[k].weight);
    }
    Vector h{};
    if (!SolveLinear(s, r, h))
        return false;

    // Gauss-Newton on the image distances.
    for (int step = 0; step < kGaussNewtonSteps; ++step) {
        Matrix js{};
        Vector jr{};
        for (std::size_t k = 0; k < fixes.size(); ++k) {
            const auto [u, v, x, y] = points[k];
            double fx = 0, fy = 0, w = 0;
            Apply(h, u, v, fx, fy, w);
            if (!(w > 0))
                return false;
            const Vector dx = {u / w, v / w, 1 / w, 0, 0, 0, -u * fx / w, -v * fx / w};
            const Vector dy = {0, 0, 0, u / w, v / w, 1 / w, -u * fy / w, -v * fy / w};
            for (std::size_t i = 0; i < kParameters; ++i) {
                for (std::size_t j = 0; j < kParameters; ++j)
                    js[i][j] += fixes[k].weight * (dx[i] * dx[j] + dy[i] * dy[j]);
                jr[i] += fixes[k].weight * (dx[i] * (x - fx) + dy[i] * (y - fy));
            }
        }
        Vector delta{};
        if (!SolveLinear(js, jr, delta))
            break;
        for (std::size_t i = 0; i < kParameters; ++i)
            h[i] += delta[i];
    }
    for (const auto& [u, v, x, y] : points) {
        double fx = 0, fy = 0, w = 0;
        Apply(h, u, v, fx, fy, w);
        if (!(w > 0))
            return false;
    }
    map = Denormalised(h, page, image);
    return true;
}

#pragma once

#include <cmath>
#include <cstdint>

// The pixel whose square holds image point v (pixel i covers [i - 0.5, i + 0.5)),
// for |v| < 2^31; cheaper than std::lround, which the reader calls per pixel.
inline std::int32_t NearestPixel(double v)
{
    const double shifted = v + 0.5;
    const auto truncated = static_cast<std::int32_t>(shifted);
    return truncated - (shifted < truncated ? 1 : 0);
}

// Where the page lies in an image: a projective map from page points (pixels
// at 600 dpi from the page's top-left corner) to image points,
//
//   x = (a11 px + a12 py + tx) / w,  y = (a21 px + a22 py + ty) / w,
//   w = 1 + p1 px + p2 py.
//
// A scan turns, stretches and moves the page (p1 = p2 = 0: an affine map); a
// photograph taken at a slant also foreshortens it (p1, p2 of the order of
// 1e-5 per page pixel); a pattern file or an exact rendering has the identity
// for its linear terms. The map must keep w > 0 over the page points it is
// applied to; that is not checked.
struct PageMap {
    double a11 = 1, a12 = 0, a21 = 0, a22 = 1;
    double tx = 0, ty = 0;
    double p1 = 0, p2 = 0;

    bool affine() const { return p1 == 0 && p2 == 0; }

    void apply(double px, double py, double& x, double& y) const
    {
        const double w = 1 + p1 * px + p2 * py;
        x = (a11 * px + a12 * py + tx) / w;
        y = (a21 * px + a22 * py + ty) / w;
    }

    // Page point of an image point.
    void invert(double x, double y, double& px, double& py) const
    {
        // The adjugate of the 3 x 3 matrix [a11 a12 tx; a21 a22 ty; p1 p2 1].
        const double u = (a22 - ty * p2) * x + (tx * p2 - a12) * y + (a12 * ty - a22 * tx);
        const double v = (ty * p1 - a21) * x + (a11 - tx * p1) * y + (a21 * tx - a11 * ty);
        const double w = (a21 * p2 - a22 * p1) * x + (a12 * p1 - a11 * p2) * y + (a11 * a22 - a12 * a21);
        px = u / w;
        py = v / w;
    }

    // The same map followed by a move of (dx, dy) image pixels.
    void shift(double dx, double dy)
    {
        a11 += dx * p1;
        a12 += dx * p2;
        tx += dx;
        a21 += dy * p1;
        a22 += dy * p2;
        ty += dy;
    }

    // The affine map that agrees with this one at page point (px, py) to
    // first order: its value there and its derivatives.
    PageMap tangentAt(double px, double py) const
    {
        double x = 0, y = 0;
        apply(px, py, x, y);
        const double w = 1 + p1 * px + p2 * py;
        PageMap t;
        t.a11 = (a11 - x * p1) / w;
        t.a12 = (a12 - x * p2) / w;
        t.a21 = (a21 - y * p1) / w;
        t.a22 = (a22 - y * p2) / w;
        t.tx = x - t.a11 * px - t.a12 * py;
        t.ty = y - t.a21 * px - t.a22 * py;
        return t;
    }

    // The turn of the page in the image, degrees, clockwise on the screen
    // (y runs down): the mean of the turns of the two page axes. For a
    // projective map these and the scales below are those at the page origin;
    // tangentAt gives them elsewhere.
    double rotationDegrees() const
    {
        constexpr double kDegreesPerRadian = 57.29577951308232;
        return std::atan2(a21 - a12, a11 + a22) * kDegreesPerRadian;
    }
    // Image pixels per page pixel along the page's x and y axes.
    double scaleX() const { return std::hypot(a11, a21); }
    double scaleY() const { return std::hypot(a12, a22); }
};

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

// Where the page lies in an image: image point = A page point + t, page
// points in pixels at 600 dpi from the page's top-left corner. A scan turns,
// stretches and moves the page; a pattern file or an exact rendering has A =
// identity.
struct PageMap {
    double a11 = 1, a12 = 0, a21 = 0, a22 = 1;
    double tx = 0, ty = 0;

    void apply(double px, double py, double& x, double& y) const
    {
        x = a11 * px + a12 * py + tx;
        y = a21 * px + a22 * py + ty;
    }

    // Page point of an image point.
    void invert(double x, double y, double& px, double& py) const
    {
        const double det = a11 * a22 - a12 * a21;
        const double dx = x - tx;
        const double dy = y - ty;
        px = (a22 * dx - a12 * dy) / det;
        py = (-a21 * dx + a11 * dy) / det;
    }

    // The turn of the page in the image, degrees, clockwise on the screen
    // (y runs down): the mean of the turns of the two page axes.
    double rotationDegrees() const
    {
        constexpr double kDegreesPerRadian = 57.29577951308232;
        return std::atan2(a21 - a12, a11 + a22) * kDegreesPerRadian;
    }
    // Image pixels per page pixel along the page's x and y axes.
    double scaleX() const { return std::hypot(a11, a21); }
    double scaleY() const { return std::hypot(a12, a22); }
};

#pragma once

#include "patternformat/PageGeometry.h"

#include <array>
#include <cstdint>

// The resolution the pattern is made for: one pattern pixel per device pixel.
constexpr double kPatternDpi = kPageDpi;
constexpr double kPointsPerInch = 72.0;

// The largest page side stamped, in inches.
constexpr double kLargestPageInches = 200.0;

// A page box as the document gives it: two opposite corners in default user
// space, in points, in either order.
using PdfBox = std::array<double, 4>;

// Where a page's pattern goes.
struct PageFrame {
    // The pattern's size in pixels: the visible page as it is shown (its
    // crop box within the media box, turned by /Rotate) at 600 dpi, rounded.
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    // The operands of the `cm` that maps an image's unit square onto the
    // page: the pattern at exactly its 600-dpi size, its first row at the top
    // and its first column at the left of the page as shown.
    std::array<double, 6> matrix{};
};

// The frame of page `pageNumber` (1-based, for messages). `rotate` is the
// page's /Rotate (clockwise, a multiple of 90, negative allowed); `userUnit`
// its /UserUnit, the size of a unit of its user space in points (default 1):
// the boxes are in those units, and the pattern lands at 600 dpi on the
// device whatever the unit. Throws
// StampError when a number is not finite, the visible page has no area, a
// side is over kLargestPageInches or the turn is not a multiple of 90.
PageFrame FramePage(const PdfBox& cropBox, const PdfBox& mediaBox, long long rotate, int pageNumber,
                    double userUnit = 1);

#include "tools/limscan/reading/PageContent.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// One byte a pixel, rows top to bottom.
struct Plane {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> at;

    Plane(std::int32_t w, std::int32_t h) : width(w), height(h), at(static_cast<std::size_t>(w) * h, 0) {}
    std::uint8_t* row(std::int32_t y) { return at.data() + static_cast<std::size_t>(y) * width; }
    const std::uint8_t* row(std::int32_t y) const { return at.data() + static_cast<std::size_t>(y) * width; }
};

// Pixels whose corePx-wide run to the right is all black.
Plane RowRuns(const PatternImage& image, std::int32_t corePx)
{
    Plane runs(image.widthPx(), image.heightPx());
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        std::uint8_t* out = runs.row(y);
        std::int32_t blackAhead = 0;   // black pixels in a row from x on
        for (std::int32_t x = image.widthPx() - 1; x >= 0; --x) {
            blackAhead = image.isBlack(x, y) ? blackAhead + 1 : 0;
            out[x] = blackAhead >= corePx;
        }
    }
    return runs;
}

// Pixels at the top-left corner of an all-black corePx square: the row
// runs of corePx rows in turn. True when there is any.
bool SquareCorners(Plane& runs, std::int32_t corePx)
{
    bool any = false;
    std::vector<std::int32_t> below(static_cast<std::size_t>(runs.width), 0);
    for (std::int32_t y = runs.height - 1; y >= 0; --y) {
        std::uint8_t* row = runs.row(y);
        for (std::int32_t x = 0; x < runs.width; ++x) {
            std::int32_t& count = below[static_cast<std::size_t>(x)];
            count = row[x] != 0 ? count + 1 : 0;
            row[x] = count >= corePx;
            any = any || row[x] != 0;
        }
    }
    return any;
}

// Every pixel within `before` pixels left of or above a marked one, or
// `after` right of or below it, marked too: a square grown, one axis at a
// time. Each place is read `before` steps ahead of where it is written and
// never read again, so both passes work in place; the upright one goes row by
// row, with each column's last marked row.
void Grow(Plane& plane, std::int32_t before, std::int32_t after)
{
    for (std::int32_t y = 0; y < plane.height; ++y) {
        std::uint8_t* row = plane.row(y);
        std::int32_t lastMarked = -1 - plane.width - after;
        for (std::int32_t x = -before; x < plane.width; ++x) {
            if (x + before < plane.width && row[x + before] != 0)
                lastMarked = x + before;
            if (x >= 0)
                row[x] = lastMarked >= x - after;
        }
    }
    std::vector<std::int32_t> lastMarked(static_cast<std::size_t>(plane.width), -1 - plane.height - after);
    for (std::int32_t y = -before; y < plane.height; ++y) {
        if (y + before < plane.height) {
            const std::uint8_t* ahead = plane.row(y + before);
            for (std::int32_t x = 0; x < plane.width; ++x)
                if (ahead[x] != 0)
                    lastMarked[static_cast<std::size_t>(x)] = y + before;
        }
        if (y < 0)
            continue;
        std::uint8_t* row = plane.row(y);
        for (std::int32_t x = 0; x < plane.width; ++x)
            row[x] = lastMarked[static_cast<std::size_t>(x)] >= y - after;
    }
}

} // namespace

PatternImage WithoutContent(const PatternImage& image, std::int32_t corePx)
{
    Plane content = RowRuns(image, corePx);
    if (!SquareCorners(content, corePx))
        return image;
    // From each square's corner over the square and the margin around it.
    Grow(content, kContentMarginPx, corePx - 1 + kContentMarginPx);
    PatternImage cleared = image;
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        const std::uint8_t* row = content.row(y);
        for (std::int32_t x = 0; x < image.widthPx(); ++x)
            if (row[x] != 0)
                cleared.setBlack(x, y, false);
    }
    return cleared;
}

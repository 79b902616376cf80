/*
 * Turns a page's boxes, rotation and user unit into the pixel size of its pattern and the matrix
 * that places it. The boxes are first put in order and intersected, then the turn decides which
 * side counts as the width, and each side is rounded to whole pixels. The matrix is computed last,
 * from those rounded sizes rather than from the box. Input that gives no usable frame ends in a
 * StampError naming the page.
 */
#include "tools/limstamp/PageFrame.h"

#include "tools/limstamp/StampError.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

struct Rect {
    double left, bottom, right, top;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

std::string Describe(const PdfBox& box)
{
    std::ostringstream text;
    text << '[' << box[0] << ' ' << box[1] << ' ' << box[2] << ' ' << box[3] << ']';
    return text.str();
}

std::string PagePrefix(int pageNumber)
{
    return "page " + std::to_string(pageNumber) + ": ";
}

Rect Normalised(const PdfBox& box, const char* name, int pageNumber)
{
    // Checked before the corners are sorted, because std::min and std::max give order-dependent
    // results for a NaN.
    for (const double value : box)
        if (!std::isfinite(value))
            throw StampError(PagePrefix(pageNumber) + "the " + name + " " + Describe(box) + " holds a number out of range");
    return {std::min(box[0], box[2]), std::min(box[1], box[3]), std::max(box[0], box[2]), std::max(box[1], box[3])};
}

// What is shown of the page: the crop box, clipped to the media box.
Rect VisibleArea(const PdfBox& cropBox, const PdfBox& mediaBox, int pageNumber)
{
    const Rect crop = Normalised(cropBox, "crop box", pageNumber);
    const Rect media = Normalised(mediaBox, "media box", pageNumber);
    const Rect visible{std::max(crop.left, media.left), std::max(crop.bottom, media.bottom),
                       std::min(crop.right, media.right), std::min(crop.top, media.top)};
    // Boxes that do not meet give a negative width or height here, so this catches them as well as
    // empty ones.
    if (!(visible.width() > 0) || !(visible.height() > 0))
        throw StampError(PagePrefix(pageNumber) + "the crop box " + Describe(cropBox) + " within the media box " +
                         Describe(mediaBox) + " has no area");
    return visible;
}

// The turn as a quarter count 0 to 3.
int QuarterTurns(long long rotate, int pageNumber)
{
    if (rotate % 90 != 0)
        throw StampError(PagePrefix(pageNumber) + "/Rotate " + std::to_string(rotate) + " is not a multiple of 90");
    // The remainder of a negative number is negative in C++, hence the added 4: -90 gives -1, then
    // 3; 450 gives 5, then 1.
    return static_cast<int>(((rotate / 90) % 4 + 4) % 4);
}

std::int32_t Pixels(double points, int pageNumber)
{
    // Tested before rounding, so the pixel count stays within 120000 and fits the 32-bit result.
    if (points > kLargestPageInches * kPointsPerInch) {
        std::ostringstream text;
        text << PagePrefix(pageNumber) << "a side of " << points / kPointsPerInch << " inches is over the "
             << kLargestPageInches << "-inch limit";
        throw StampError(text.str());
    }
    const auto pixels = static_cast<std::int32_t>(std::lround(points * kPatternDpi / kPointsPerInch));
    if (pixels < 1)
        throw StampError(PagePrefix(pageNumber) + "the page is smaller than one pixel at 600 dpi");
    return pixels;
}

} // namespace

PageFrame FramePage(const PdfBox& cropBox, const PdfBox& mediaBox, long long rotate, int pageNumber,
                    double userUnit)
{
    const Rect visible = VisibleArea(cropBox, mediaBox, pageNumber);
    const int quarters = QuarterTurns(rotate, pageNumber);
    const bool sideways = quarters % 2 == 1;

    PageFrame frame;
    frame.widthPx = Pixels((sideways ? visible.height() : visible.width()) * userUnit, pageNumber);
    frame.heightPx = Pixels((sideways ? visible.width() : visible.height()) * userUnit, pageNumber);

    // The shown page's top-left corner, and its rightward and downward unit
    // steps, in default user space, for each clockwise quarter turn.
    struct Corner {
        double x, y, rightX, rightY, downX, downY;
    };
    // Indexed by quarter count. At 1 the page's bottom-left corner is shown top-left, so rightward
    // on the shown page is up in user space.
    const Corner corners[4] = {
        {visible.left, visible.top, 1, 0, 0, -1},
        {visible.left, visible.bottom, 0, 1, 1, 0},
        {visible.right, visible.bottom, -1, 0, 0, 1},
        {visible.right, visible.top, 0, -1, -1, 0},
    };
    const Corner& corner = corners[quarters];

    // The image's unit square: u to the right, v up from its last row, in
    // user space units.
    const double width = frame.widthPx * kPointsPerInch / kPatternDpi / userUnit;
    const double height = frame.heightPx * kPointsPerInch / kPatternDpi / userUnit;
    // The origin is the image's bottom-left corner, one height down from the shown top-left, so
    // any rounding difference falls at the right and bottom edges. An unturned 612 x 792 page
    // gives 5100 x 6600 pixels and {612, 0, 0, 792, 0, 0}; turned by 90 it gives {0, 792, -612, 0,
    // 612, 0}.
    frame.matrix = {width * corner.rightX,
                    width * corner.rightY,
                    -height * corner.downX,
                    -height * corner.downY,
                    corner.x + height * corner.downX,
                    corner.y + height * corner.downY};
    return frame;
}

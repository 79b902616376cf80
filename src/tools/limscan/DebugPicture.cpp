/*
 * Paints a page and the trace of its reading into an RGB picture and writes that as a PNG. The
 * canvas starts as a pale copy of the page; crosses, block outlines and module dots then go on in
 * that order, each covering what lies beneath. Every mark ends in Canvas::set, which clips to the
 * picture, so traced positions may lie partly or wholly off the page.
 */
#include "tools/limscan/DebugPicture.h"

#include "tools/imagefile/PngFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using Colour = std::array<std::uint8_t, 3>;

constexpr Colour kPaper = {255, 255, 255};
// Black pixels are drawn light grey so that the coloured marks stand out against them.
constexpr Colour kInk = {175, 175, 175};
constexpr Colour kLattice = {0, 190, 210};
constexpr Colour kChecked = {220, 0, 200};
constexpr Colour kBackground = {30, 60, 255};
constexpr Colour kWord = {0, 160, 0};
constexpr Colour kBlank = {255, 140, 0};
constexpr Colour kUnreadable = {230, 0, 0};
// Half the side of a module's dot, and the reach of a block origin's cross.
constexpr int kDotReach = 1;
constexpr int kCrossReach = 4;

class Canvas {
public:
    explicit Canvas(const PatternImage& image)
    {
        picture_.widthPx = image.widthPx();
        picture_.heightPx = image.heightPx();
        // Three bytes per pixel, rows packed without padding; set relies on this layout.
        picture_.pixels.resize(3 * static_cast<std::size_t>(image.widthPx()) * static_cast<std::size_t>(image.heightPx()));
        for (std::int32_t y = 0; y < image.heightPx(); ++y)
            for (std::int32_t x = 0; x < image.widthPx(); ++x)
                set(x, y, image.isBlack(x, y) ? kInk : kPaper);
    }

    void set(std::int32_t x, std::int32_t y, const Colour& colour)
    {
        // Marks near an edge lose only the part outside; without this test the index below would
        // leave the buffer or wrap into a neighbouring row.
        if (x < 0 || y < 0 || x >= picture_.widthPx || y >= picture_.heightPx)
            return;
        // In a picture 100 pixels wide, pixel (5, 2) starts at byte 3 * (2 * 100 + 5) = 615.
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.widthPx) +
                                    static_cast<std::size_t>(x));
        std::copy(colour.begin(), colour.end(), picture_.pixels.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Fills a square of 2 * reach + 1 pixels a side: 3 x 3 for reach 1, a single pixel for reach
    // 0.
    void dot(float fx, float fy, int reach, const Colour& colour)
    {
        const auto x = static_cast<std::int32_t>(std::lround(fx));
        const auto y = static_cast<std::int32_t>(std::lround(fy));
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                set(x + dx, y + dy, colour);
    }

    void cross(float fx, float fy, const Colour& colour)
    {
        const auto x = static_cast<std::int32_t>(std::lround(fx));
        const auto y = static_cast<std::int32_t>(std::lround(fy));
        for (int d = -kCrossReach; d <= kCrossReach; ++d) {
            set(x + d, y, colour);
            set(x, y + d, colour);
        }
    }

    void line(float x0, float y0, float x1, float y1, const Colour& colour)
    {
        // One step more than the longer axis needs keeps successive points under a pixel apart, so
        // the line has no gaps: from (0, 0) to (10, 4) there are 11 steps. It also keeps the
        // divisor above zero when both ends coincide.
        const int steps = static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            dot(x0 + t * (x1 - x0), y0 + t * (y1 - y0), 0, colour);
        }
    }

    const ColourImage& picture() const { return picture_; }

private:
    ColourImage picture_;
};

const Colour& ColourOf(ModuleClass decision)
{
    switch (decision) {
    case ModuleClass::Background:
        return kBackground;
    case ModuleClass::Word:
        return kWord;
    case ModuleClass::Blank:
        return kBlank;
    // Shares the return after the switch, which also gives a value outside the enumerators a
    // colour.
    case ModuleClass::Unreadable:
        break;
    }
    return kUnreadable;
}

} // namespace

void WriteDebugPicture(const std::string& path, const PatternImage& image, const ReadTrace& trace)
{
    Canvas canvas(image);
    for (const TracedModule& mark : trace.blockMarks)
        canvas.cross(mark.x, mark.y, kLattice);
    // The modulo closes the outline: side 3 runs from corner 3 back to corner 0.
    for (const TracedBlock& block : trace.blocks)
        for (int c = 0; c < 4; ++c)
            canvas.line(block.x[c], block.y[c], block.x[(c + 1) % 4], block.y[(c + 1) % 4],
                        block.checked ? kChecked : kLattice);
    for (const TracedModule& module : trace.modules)
        canvas.dot(module.x, module.y, kDotReach, ColourOf(module.decision));
    WriteColourPng(path, canvas.picture());
}

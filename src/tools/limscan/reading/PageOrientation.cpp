#include "tools/limscan/reading/PageOrientation.h"

namespace {

// An image of `width` x `height` whose pixel (x, y) is black where pixel
// source(x, y) of `a` is.
template <typename Source>
PatternImage Remapped(const PatternImage& a, std::int32_t width, std::int32_t height, Source source)
{
    PatternImage b(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = b.row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            const PagePhase from = source(x, y);
            if (a.isBlack(from.x, from.y))
                row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80u >> (x & 7)));
        }
    }
    return b;
}

// A turned a quarter clockwise: B(x, y) = A(y, h - 1 - x), B is h x w.
PatternImage TurnQuarterClockwise(const PatternImage& a)
{
    const std::int32_t h = a.heightPx();
    return Remapped(a, h, a.widthPx(), [h](std::int32_t x, std::int32_t y) { return PagePhase{y, h - 1 - x}; });
}

// A with left and right swapped.
PatternImage Mirror(const PatternImage& a)
{
    const std::int32_t w = a.widthPx();
    return Remapped(a, w, a.heightPx(), [w](std::int32_t x, std::int32_t y) { return PagePhase{w - 1 - x, y}; });
}

// A turned a half: B(x, y) = A(w - 1 - x, h - 1 - y).
PatternImage TurnHalf(const PatternImage& a)
{
    const std::int32_t w = a.widthPx(), h = a.heightPx();
    return Remapped(a, w, h, [w, h](std::int32_t x, std::int32_t y) { return PagePhase{w - 1 - x, h - 1 - y}; });
}

PatternImage TurnClockwise(const PatternImage& a, int quarters)
{
    switch (quarters) {
    case 1:
        return TurnQuarterClockwise(a);
    case 2:
        return TurnHalf(a);
    case 3:
        return TurnHalf(TurnQuarterClockwise(a));
    default:
        return a;
    }
}

} // namespace

const std::array<PageOrientation, 8>& Orientations()
{
    static const std::array<PageOrientation, 8> orientations = {{
        {0, false}, {2, false}, {1, false}, {3, false},
        {0, true}, {2, true}, {1, true}, {3, true},
    }};
    return orientations;
}

PatternImage TurnUpright(const PatternImage& image, PageOrientation orientation)
{
    // The page was mirrored, then turned: turn it back, then mirror it back.
    PatternImage turned = TurnClockwise(image, (4 - orientation.quarterTurns) % 4);
    return orientation.mirrored ? Mirror(turned) : turned;
}

TonerCoverage TurnUpright(const TonerCoverage& coverage, PageOrientation orientation)
{
    const bool across = orientation.quarterTurns % 2 != 0;
    TonerCoverage turned;
    turned.widthPx = across ? coverage.heightPx : coverage.widthPx;
    turned.heightPx = across ? coverage.widthPx : coverage.heightPx;
    turned.shares.resize(coverage.shares.size());
    std::size_t i = 0;
    for (std::int32_t y = 0; y < turned.heightPx; ++y)
        for (std::int32_t x = 0; x < turned.widthPx; ++x) {
            const PagePhase from = PointBeforeTurn({x, y}, orientation, coverage.widthPx, coverage.heightPx);
            turned.shares[i++] = coverage.at(from.x, from.y);
        }
    return turned;
}

PagePhase PointBeforeTurn(PagePhase upright, PageOrientation orientation, std::int32_t widthPx, std::int32_t heightPx)
{
    // Undo TurnUpright step by step: the mirror (made on the image turned
    // back, whose width is the original height after an odd number of
    // quarters), then each quarter turned back, the last first. Quarter turn
    // i took A(y, hA - 1 - x) to B(x, y), A being the image after i turns:
    // hA is the original height for even i, the width for odd.
    const int back = (4 - orientation.quarterTurns) % 4;
    std::int32_t x = upright.x, y = upright.y;
    if (orientation.mirrored)
        x = (back % 2 == 0 ? widthPx : heightPx) - 1 - x;
    for (int i = back - 1; i >= 0; --i) {
        const std::int32_t heightBefore = i % 2 == 0 ? heightPx : widthPx;
        const std::int32_t ax = y, ay = heightBefore - 1 - x;
        x = ax;
        y = ay;
    }
    return {x, y};
}

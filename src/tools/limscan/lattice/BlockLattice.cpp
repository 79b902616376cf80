/*
 * Turns a page map into the list of blocks that land in the image, numbers block origins and
 * measures ink in the gutters between them. Listing and testing blocks share one bounding box
 * about a block's origin: the list takes a generous range of bands and steps from it, then puts
 * each candidate through the exact test. The resulting origins, thinned out if need be, go with
 * the gutter positions into the ink count.
 */
#include "tools/limscan/lattice/BlockLattice.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows and columns of the block's repeat, gutters included: r from -5 to 13,
// c from 0 to 18.
constexpr std::int32_t kFirstRow = -5;
constexpr std::int32_t kLastRow = kFirstRow + kLatticeRepeat - 1;
constexpr std::int32_t kFirstColumn = 0;
constexpr std::int32_t kLastColumn = kFirstColumn + kLatticeRepeat - 1;

// The block's reach in page pixels from its origin, gutters and diamonds included.
struct Reach {
    double left, right, top, bottom;
};

Reach BlockReach()
{
    // Starts inside out so that the first corner sets all four sides. Looking at the corner
    // modules alone is enough only while page position is linear in r and c.
    Reach reach{1e9, -1e9, 1e9, -1e9};
    for (std::int32_t r : {kFirstRow, kLastRow})
        for (std::int32_t c : {kFirstColumn, kLastColumn}) {
            const PagePoint p = BlockPixel(0, 0, ModuleAt(r, c));
            reach.left = std::min(reach.left, static_cast<double>(p.x - kDiamondRadius));
            reach.right = std::max(reach.right, static_cast<double>(p.x + kDiamondRadius));
            reach.top = std::min(reach.top, static_cast<double>(p.y - kDiamondRadius));
            reach.bottom = std::max(reach.bottom, static_cast<double>(p.y + kDiamondRadius));
        }
    return reach;
}

} // namespace

std::vector<PagePoint> BlocksInImage(const PageMap& map, std::int32_t width, std::int32_t height, double margin)
{
    static const Reach reach = BlockReach();
    // The image's corners on the page bound the blocks to look at.
    double pxMin = 1e18, pxMax = -1e18, pyMin = 1e18, pyMax = -1e18;
    for (double x : {0.0, static_cast<double>(width)})
        for (double y : {0.0, static_cast<double>(height)}) {
            double px = 0, py = 0;
            map.invert(x, y, px, py);
            pxMin = std::min(pxMin, px);
            pxMax = std::max(pxMax, px);
            pyMin = std::min(pyMin, py);
            pyMax = std::max(pyMax, py);
        }
    std::vector<PagePoint> blocks;
    const double firstOy = kFirstBandY;
    // A block reaches pyMin once oy + reach.bottom does, hence the subtraction. With pyMin -
    // reach.bottom = 50 the quotient is 164 / 114 = 1.4, so the bands start at 1; rounding
    // outwards may add a band but loses none.
    const auto bFirst = static_cast<std::int64_t>(std::floor((pyMin - reach.bottom - firstOy) / kBandStepPx));
    const auto bLast = static_cast<std::int64_t>(std::ceil((pyMax - reach.top - firstOy) / kBandStepPx));
    for (std::int64_t b = bFirst; b <= bLast; ++b) {
        const double oy = firstOy + static_cast<double>(kBandStepPx * b);
        // Each band starts 114 pixels further right than the one above, so the range of a has to
        // be worked out anew for each b.
        const double shift = static_cast<double>(kBandStepPx * b);
        const auto aFirst = static_cast<std::int64_t>(std::floor((pxMin - reach.right - shift) / kBlockStepPx));
        const auto aLast = static_cast<std::int64_t>(std::ceil((pxMax - reach.left - shift) / kBlockStepPx));
        for (std::int64_t a = aFirst; a <= aLast; ++a) {
            const double ox = shift + static_cast<double>(kBlockStepPx * a);
            const PagePoint block{static_cast<std::int32_t>(ox), static_cast<std::int32_t>(oy)};
            if (BlockInImage(map, block, width, height, margin))
                blocks.push_back(block);
        }
    }
    return blocks;
}

bool BlockInImage(const PageMap& map, PagePoint block, std::int32_t width, std::int32_t height, double margin)
{
    static const Reach reach = BlockReach();
    for (double dx : {reach.left, reach.right})
        for (double dy : {reach.top, reach.bottom}) {
            double x = 0, y = 0;
            map.apply(block.x + dx, block.y + dy, x, y);
            // Written as a negated "inside" test so that a NaN coordinate, for which every
            // comparison is false, rejects the block.
            if (!(x >= margin && y >= margin && x <= width - 1 - margin && y <= height - 1 - margin))
                return false;
        }
    return true;
}

namespace {

std::int64_t FloorDivide(std::int64_t value, std::int64_t by)
{
    // Division truncates towards zero, which would put origins on both sides of zero under one
    // index. For -1 / 114, q is 0 and 0 > -1, so the result is -1. `by` must be positive.
    const std::int64_t q = value / by;
    return q * by > value ? q - 1 : q;
}

} // namespace

LatticeIndex IndexOf(PagePoint block)
{
    LatticeIndex index;
    // b comes first because a is counted from the band's own start. Block (342, 0) gives b = 114 /
    // 114 = 1, then a = (342 - 114) / 228 = 1.
    index.b = FloorDivide(static_cast<std::int64_t>(block.y) - kFirstBandY, kBandStepPx);
    index.a = FloorDivide(static_cast<std::int64_t>(block.x) - kBandStepPx * index.b, kBlockStepPx);
    return index;
}

std::int64_t BlockKey(PagePoint block)
{
    constexpr std::int64_t kIndexSpan = std::int64_t{1} << 32;
    const LatticeIndex index = IndexOf(block);
    // Keys stay distinct while a lies within 2^31 of zero: b = 1, a = -1 gives 2^32 - 1, which
    // band 0 could reach only with an a that large. Multiplying also works for negative b.
    return index.b * kIndexSpan + index.a;
}

std::vector<BlockOffset> GutterOffsets()
{
    std::vector<BlockOffset> offsets;
    for (std::int32_t r : kGutterRows)
        for (std::int32_t c = 0; c < kLatticeRepeat; ++c)
            offsets.push_back(ModuleAt(r, c));
    // Rows run from -5 to 11 here, since the gutter rows already hold the crossings; each position
    // is listed once, 38 + 34 = 72 in all, and no ink is counted twice.
    for (std::int32_t c : kGutterColumns)
        for (std::int32_t r = kGutterRows[1] + 1 - kLatticeRepeat; r < kGutterRows[0]; ++r)
            offsets.push_back(ModuleAt(r, c));
    return offsets;
}

long long GutterInk(const PatternImage& image, const PageMap& map, const std::vector<PagePoint>& blocks,
                    const std::vector<BlockOffset>& gutters)
{
    long long ink = 0;
    for (const PagePoint& block : blocks)
        for (const BlockOffset& o : gutters) {
            const PagePoint p = BlockPixel(block.x, block.y, o);
            double fx = 0, fy = 0;
            map.apply(p.x, p.y, fx, fy);
            const auto x = NearestPixel((fx));
            const auto y = NearestPixel((fy));
            for (int dy = -kGutterReach; dy <= kGutterReach; ++dy) {
                // Narrows the row as dy grows, making a diamond of 41 pixels for a reach of 4.
                const int reach = kGutterReach - std::abs(dy);
                for (int dx = -reach; dx <= reach; ++dx)
                    ink += BlackAt(image, x + dx, y + dy);
            }
        }
    return ink;
}

std::vector<PagePoint> SpreadSample(const std::vector<PagePoint>& blocks, std::size_t count)
{
    if (blocks.size() <= count)
        return blocks;
    std::vector<PagePoint> sample;
    // As there are more blocks than `count`, the indices strictly rise and no block repeats: 4 out
    // of 10 gives 0, 2, 5, 7.
    for (std::size_t i = 0; i < count; ++i)
        sample.push_back(blocks[i * blocks.size() / count]);
    return sample;
}

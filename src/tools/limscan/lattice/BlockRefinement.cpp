#include "tools/limscan/lattice/BlockRefinement.h"

#include "tools/limscan/lattice/BlockLattice.h"
#include "tools/limscan/lattice/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The reach of the ink counted around each module centre.
constexpr int kCentreReach = 1;
// Every kCentreStride-th module of a block is looked at.
constexpr std::size_t kCentreStride = 2;
// The centres are then settled on the centroid of the ink around them.
constexpr int kCentroidReach = kDiamondRadius - 2;
constexpr int kCentroidRounds = 3;
// Neighbouring module centres are this many pixels apart along x and along y.
constexpr int kModuleStepPx = 2 * kModulePitchPx;
// A block's place is taken from its gutters only when the blankest choice
// holds at most this share of the ink of the next.
constexpr double kGutterChoice = 0.6;
// Blocks that refine the map in each round, and the fewest that may.
constexpr std::size_t kFirstRefineBlocks = 48;
constexpr std::size_t kLaterRefineBlocks = 96;
constexpr std::size_t kLeastRefineBlocks = 6;
// Centre ink must rise by at least this much over its mean to tell.
constexpr double kLeastContrast = 20;

// Ink near the given module centres, all moved by (dx, dy) image pixels.
// Each cell puts its dots at the same places in every module it fills, so the
// ink peaks at one place relative to the true centres; what bias that leaves,
// settling the map on the chosen cells takes out later.
long long CentreInk(const PatternImage& image, const std::vector<PagePoint>& centres, int dx, int dy)
{
    long long ink = 0;
    for (const PagePoint& c : centres) {
        const std::int32_t x = c.x + dx, y = c.y + dy;
        for (int ddy = -kCentreReach; ddy <= kCentreReach; ++ddy) {
            const int reach = kCentreReach - std::abs(ddy);
            for (int ddx = -reach; ddx <= reach; ++ddx)
                ink += BlackAt(image, x + ddx, y + ddy);
        }
    }
    return ink;
}

// The image pixels nearest to the centres of every other module of a block
// (data square and frame), as the map puts them.
std::vector<PagePoint> ModuleCentres(const PageMap& map, PagePoint block)
{
    std::vector<PagePoint> centres;
    auto add = [&](BlockOffset o) {
        const PagePoint p = BlockPixel(block.x, block.y, o);
        double fx = 0, fy = 0;
        map.apply(p.x, p.y, fx, fy);
        centres.push_back({NearestPixel(fx), NearestPixel(fy)});
    };
    for (std::size_t i = 0; i < kModuleOffsets.size(); i += kCentreStride)
        add(kModuleOffsets[i]);
    for (std::size_t i = 0; i < kRingPositions; i += kCentreStride)
        add(kFrameOffsets[i]);
    return centres;
}

// The mean offset of the ink around the given module centres (all moved by
// (dx, dy) image pixels) from those centres; false without ink. Stepping by
// it moves the centres onto the middle of their modules' ink.
bool InkCentroid(const PatternImage& image, const std::vector<PagePoint>& centres, int dx, int dy, double& cx,
                 double& cy)
{
    long long sumX = 0, sumY = 0, count = 0;
    for (const PagePoint& c : centres) {
        const std::int32_t x = c.x + dx, y = c.y + dy;
        for (int ddy = -kCentroidReach; ddy <= kCentroidReach; ++ddy) {
            const int reach = kCentroidReach - std::abs(ddy);
            for (int ddx = -reach; ddx <= reach; ++ddx)
                if (BlackAt(image, x + ddx, y + ddy)) {
                    sumX += ddx;
                    sumY += ddy;
                    ++count;
                }
        }
    }
    if (count == 0)
        return false;
    cx = static_cast<double>(sumX) / static_cast<double>(count);
    cy = static_cast<double>(sumY) / static_cast<double>(count);
    return true;
}

// Black pixels in the inner diamonds of one block's gutters, the map moved by
// (dx, dy) image pixels.
long long BlockGutterInk(const PatternImage& image, const PageMap& map, PagePoint block,
                         const std::vector<BlockOffset>& gutters, double dx, double dy)
{
    PageMap moved = map;
    moved.shift(dx, dy);
    return GutterInk(image, moved, {block}, gutters);
}

// Where a block's module centres lie, as a shift of the map's estimate in
// image pixels, to a fraction of a pixel; false when the ink does not tell.
// The centres are found as the shift within `span` (|dx| + |dy| <= span) that
// gathers the most ink at them; with `chooseModule`, the module lattice step
// that leaves the block's gutters blankest is then chosen, for the centres
// repeat every module and only the gutters tell the block's place.
bool BlockShift(const PatternImage& image, const PageMap& map, PagePoint block, int span, bool chooseModule,
                const std::vector<BlockOffset>& gutters, double& sx, double& sy, double& weight)
{
    const std::vector<PagePoint> centres = ModuleCentres(map, block);
    const int side = 2 * span + 1;
    std::vector<long long> ink(static_cast<std::size_t>(side * side), -1);
    auto at = [&](int dx, int dy) -> long long& {
        return ink[static_cast<std::size_t>((dy + span) * side + dx + span)];
    };
    long long most = -1, sum = 0;
    int count = 0, bx = 0, by = 0;
    for (int dy = -span; dy <= span; ++dy)
        for (int dx = -span + std::abs(dy); dx <= span - std::abs(dy); ++dx) {
            const long long v = CentreInk(image, centres, dx, dy);
            at(dx, dy) = v;
            sum += v;
            ++count;
            if (v > most) {
                most = v;
                bx = dx;
                by = dy;
            }
        }
    const double mean = static_cast<double>(sum) / count;
    if (std::abs(bx) + std::abs(by) >= span || static_cast<double>(most) - mean < kLeastContrast)
        return false;
    sx = bx;
    sy = by;
    for (int round = 0; round < kCentroidRounds; ++round) {
        double cx = 0, cy = 0;
        if (!InkCentroid(image, centres, NearestPixel(sx), NearestPixel(sy), cx, cy))
            return false;
        sx = NearestPixel(sx) + cx;
        sy = NearestPixel(sy) + cy;
    }
    weight = static_cast<double>(most) - mean;
    if (!chooseModule)
        return true;

    long long least = -1, next = -1;
    double stepX = 0, stepY = 0;
    // Module lattice steps n (6, 6) + m (6, -6) of the page, and the same
    // moved by (6, 0): where a page's word dots outweigh its clusters, the
    // centres found may lie half a step across from the true ones. The steps
    // are taken into the image as the map turns and stretches them there.
    const PagePoint centre = BlockPixel(block.x, block.y, ModuleAt(kDataSide / 2, kDataSide / 2));
    const PageMap local = map.tangentAt(centre.x, centre.y);
    for (int across = 0; across <= 1; ++across)
        for (int n = -1; n <= 1; ++n)
            for (int m = -1; m <= 1; ++m) {
                const int pageX = kModuleStepPx * (n + m + across), pageY = kModuleStepPx * (n - m);
                const double mx = local.a11 * pageX + local.a12 * pageY;
                const double my = local.a21 * pageX + local.a22 * pageY;
                const long long v =
                    BlockGutterInk(image, map, block, gutters, NearestPixel(sx) + mx, NearestPixel(sy) + my);
                if (least < 0 || v < least) {
                    next = least;
                    least = v;
                    stepX = mx;
                    stepY = my;
                } else if (next < 0 || v < next) {
                    next = v;
                }
            }
    if (static_cast<double>(least) > kGutterChoice * static_cast<double>(next))
        return false;
    sx += stepX;
    sy += stepY;
    return true;
}

// Fits the map again from where each block's module centres lie: each block
// gives the image point of its centre, and a weighted least-squares fit of
// the six parameters takes them all. Returns the blocks' fixes.
std::vector<BlockFix> RefineRound(const PatternImage& image, PageMap& map, int span, bool chooseModule,
                                  std::size_t count)
{
    const std::vector<BlockOffset> gutters = GutterOffsets();
    const std::vector<PagePoint> blocks = SpreadSample(
        BlocksInImage(map, image.widthPx(), image.heightPx(), 2 * kModuleStepPx + span + kDiamondRadius),
        count);
    std::vector<BlockFix> fixes;
    for (const PagePoint& block : blocks) {
        BlockFix fix;
        if (FixBlock(image, map, block, span, chooseModule, gutters, fix))
            fixes.push_back(fix);
    }
    FitAffine(fixes, kLeastRefineBlocks, map);
    return fixes;
}

} // namespace

bool FixBlock(const PatternImage& image, const PageMap& map, PagePoint block, int span, bool chooseModule,
              const std::vector<BlockOffset>& gutters, BlockFix& fix)
{
    double sx = 0, sy = 0, w = 0;
    if (!BlockShift(image, map, block, span, chooseModule, gutters, sx, sy, w))
        return false;
    const PagePoint centre = BlockCentre(block);
    fix.block = block;
    fix.pageX = centre.x;
    fix.pageY = centre.y;
    map.apply(centre.x, centre.y, fix.x, fix.y);
    fix.x += sx;
    fix.y += sy;
    fix.weight = w;
    return true;
}

std::vector<BlockFix> RefineFromBlocks(const PatternImage& image, PageMap& map)
{
    RefineRound(image, map, kFirstSpan, true, kFirstRefineBlocks);
    return RefineRound(image, map, kLaterSpan, false, kLaterRefineBlocks);
}

std::vector<BlockFix> RefineNear(const PatternImage& image, PageMap& map, double pageX, double pageY,
                                 std::size_t count)
{
    const std::vector<BlockOffset> gutters = GutterOffsets();
    std::vector<PagePoint> blocks =
        BlocksInImage(map, image.widthPx(), image.heightPx(), 2 * kModuleStepPx + kFirstSpan + kDiamondRadius);
    auto distance = [&](PagePoint b) {
        const PagePoint c = BlockCentre(b);
        return std::hypot(c.x - pageX, c.y - pageY);
    };
    std::sort(blocks.begin(), blocks.end(), [&](PagePoint a, PagePoint b) { return distance(a) < distance(b); });
    if (blocks.size() > count)
        blocks.resize(count);
    std::vector<BlockFix> fixes;
    for (const int span : {kFirstSpan, kLaterSpan}) {
        fixes.clear();
        for (const PagePoint& block : blocks) {
            BlockFix fix;
            if (FixBlock(image, map, block, span, span == kFirstSpan, gutters, fix))
                fixes.push_back(fix);
        }
        FitAffine(fixes, kLeastRefineBlocks, map);
    }
    return fixes;
}

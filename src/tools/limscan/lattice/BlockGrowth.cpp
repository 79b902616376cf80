#include "tools/limscan/lattice/BlockGrowth.h"

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/lattice/BlockLattice.h"
#include "tools/limscan/lattice/BlockRefinement.h"
#include "tools/limscan/lattice/HomographyFit.h"

#include <cmath>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The six neighbouring block origins, page pixels.
constexpr std::int32_t kNeighbours[6][2] = {
    {kBlockStepPx, 0}, {-kBlockStepPx, 0}, {kBandStepPx, kBandStepPx},
    {-kBandStepPx, kBandStepPx}, {kBandStepPx, -kBandStepPx}, {-kBandStepPx, -kBandStepPx},
};
// The fixes around a block that foretell it or correct its map: those within
// this many page pixels of it, weighted by a bell of this width.
constexpr double kNeighbourhoodPx = 2.6 * kBlockStepPx;
constexpr double kBellPx = kBlockStepPx;
// Fewest fixes an affine map of a neighbourhood is fitted to.
constexpr std::size_t kLeastNeighbours = 3;
// Blocks are searched this close to where their neighbours put them, and
// kept when found within kGrowSlack pixels of it.
constexpr int kGrowSpan = 4;
constexpr double kGrowSlack = 2.5;
// Blocks are looked for when they lie this far inside the image.
constexpr double kGrowMargin = kGrowSpan + kDiamondRadius;

// Fixes by block.
using FixTable = std::unordered_map<std::int64_t, BlockFix>;

// The fixes within kNeighbourhoodPx of page point (px, py), their weights
// multiplied by the bell, with `value` in place of each one's image point.
template <typename Value>
std::vector<BlockFix> Neighbourhood(const FixTable& fixes, PagePoint block, Value value)
{
    std::vector<BlockFix> near;
    const PagePoint centre = BlockCentre(block);
    const auto reachA = static_cast<std::int32_t>(std::ceil(kNeighbourhoodPx / kBlockStepPx)) + 1;
    const auto reachB = static_cast<std::int32_t>(std::ceil(kNeighbourhoodPx / kBandStepPx));
    for (std::int32_t db = -reachB; db <= reachB; ++db)
        for (std::int32_t da = -reachA; da <= reachA; ++da) {
            const PagePoint other{block.x + kBandStepPx * db + kBlockStepPx * da, block.y + kBandStepPx * db};
            const auto found = fixes.find(BlockKey(other));
            if (found == fixes.end())
                continue;
            const double d = std::hypot(found->second.pageX - centre.x, found->second.pageY - centre.y);
            if (d > kNeighbourhoodPx)
                continue;
            BlockFix f = found->second;
            f.weight *= std::exp(-0.5 * d * d / (kBellPx * kBellPx));
            value(found->second, f.x, f.y);
            near.push_back(f);
        }
    return near;
}

// The affine map the fixes around a block foretell it by; false when too few are near.
bool Foretell(const FixTable& fixes, PagePoint block, PageMap& map)
{
    const std::vector<BlockFix> near = Neighbourhood(fixes, block, [](const BlockFix& f, double& x, double& y) {
        x = f.x;
        y = f.y;
    });
    return FitAffine(near, kLeastNeighbours, map);
}

} // namespace

std::vector<BlockFix> GrowFixes(const PatternImage& image, const std::vector<BlockFix>& seeds)
{
    FixTable fixed;
    std::unordered_set<std::int64_t> tried;
    double cx = 0, cy = 0;
    for (const BlockFix& seed : seeds) {
        fixed[BlockKey(seed.block)] = seed;
        tried.insert(BlockKey(seed.block));
        cx += seed.pageX / static_cast<double>(seeds.size());
        cy += seed.pageY / static_cast<double>(seeds.size());
    }
    // Blocks next to the fixed ones, nearest the seeds' middle first.
    using Entry = std::pair<double, PagePoint>;
    auto farther = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(farther)> frontier(farther);
    auto offerNeighbours = [&](PagePoint block) {
        for (const auto& n : kNeighbours) {
            const PagePoint next{block.x + n[0], block.y + n[1]};
            if (tried.count(BlockKey(next)) != 0)
                continue;
            const PagePoint centre = BlockCentre(next);
            frontier.push({std::hypot(centre.x - cx, centre.y - cy), next});
        }
    };
    for (const BlockFix& seed : seeds)
        offerNeighbours(seed.block);

    const std::vector<BlockOffset> gutters = GutterOffsets();
    while (!frontier.empty()) {
        const PagePoint block = frontier.top().second;
        frontier.pop();
        if (!tried.insert(BlockKey(block)).second)
            continue;
        PageMap foretold;
        if (!Foretell(fixed, block, foretold) ||
            !BlockInImage(foretold, block, image.widthPx(), image.heightPx(), kGrowMargin))
            continue;
        BlockFix fix;
        if (!FixBlock(image, foretold, block, kGrowSpan, false, gutters, fix) ||
            Misplacement(foretold, fix) > kGrowSlack)
            continue;
        fixed[BlockKey(block)] = fix;
        offerNeighbours(block);
    }
    std::vector<BlockFix> all;
    all.reserve(fixed.size());
    for (const auto& entry : fixed)
        all.push_back(entry.second);
    return all;
}

bool WarpFromFixes(const PatternImage& image, const std::vector<BlockFix>& fixes, PageWarp& warp)
{
    PageMap page;
    if (!FitHomography(fixes, page))
        return false;
    FixTable table;
    for (const BlockFix& f : fixes)
        table[BlockKey(f.block)] = f;
    PageWarp result(page);
    for (const PagePoint& block : BlocksInImage(page, image.widthPx(), image.heightPx(), 0)) {
        const PagePoint centre = BlockCentre(block);
        PageMap local = page.tangentAt(centre.x, centre.y);
        // What the page's map leaves at the fixes around, as an affine map
        // of the page (or one move, where too few are near to fit one).
        const std::vector<BlockFix> left = Neighbourhood(table, block, [&](const BlockFix& f, double& x, double& y) {
            double fx = 0, fy = 0;
            page.apply(f.pageX, f.pageY, fx, fy);
            x = f.x - fx;
            y = f.y - fy;
        });
        PageMap correction;
        correction.a11 = correction.a22 = 0;
        if (!FitAffine(left, kLeastNeighbours, correction)) {
            correction = PageMap{};
            correction.a11 = correction.a22 = 0;
            double total = 0;
            for (const BlockFix& f : left) {
                correction.tx += f.weight * f.x;
                correction.ty += f.weight * f.y;
                total += f.weight;
            }
            if (total > 0) {
                correction.tx /= total;
                correction.ty /= total;
            }
        }
        local.a11 += correction.a11;
        local.a12 += correction.a12;
        local.a21 += correction.a21;
        local.a22 += correction.a22;
        local.tx += correction.tx;
        local.ty += correction.ty;
        result.setBlock(block, local);
    }
    warp = std::move(result);
    return true;
}

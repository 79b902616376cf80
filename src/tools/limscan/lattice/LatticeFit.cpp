#include "tools/limscan/lattice/LatticeFit.h"

#include "tools/limscan/lattice/BlockGrowth.h"
#include "tools/limscan/lattice/BlockLattice.h"
#include "tools/limscan/lattice/BlockRefinement.h"
#include "tools/limscan/lattice/ImageCrop.h"
#include "tools/limscan/lattice/LatticeFrequencies.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Blocks whose gutters are inked to judge the fit.
constexpr std::size_t kGutterBlocks = 40;
// Below this share of the gutters' fair share of ink the lattice is taken as
// found; a page with no lattice inks its gutters like the rest.
constexpr double kGutterInkLimit = 0.5;
// A page lies flat when its affine map puts at least kFlatShare of the
// blocks that refined it within kFlatSlack pixels of where they were found.
constexpr double kFlatSlack = 1.5;
constexpr double kFlatShare = 0.9;
// Blocks that fix the middle of a page that does not lie flat, and the
// fewest of them that must agree with the middle's affine map.
constexpr std::size_t kSeedBlocks = 48;
constexpr std::size_t kLeastSeeds = 6;
// The share of the image, across and down, whose frequencies give the first
// map of a page that does not lie flat.
constexpr double kMiddleShare = 0.4;
// The scales the middle's lattice is looked for at, in turn, image pixels
// per page pixel.
constexpr double kMiddleScales[] = {1, 0.85, 1.15};

// Judges the fitted lattice by the ink its gutters hold: on a page of this
// kind they are blank but for the markers, which only some blocks have, so
// the typical (median) block is taken.
void CheckGutters(const PatternImage& image, LatticeFit& fit, double inkShare)
{
    const std::vector<BlockOffset> gutters = GutterOffsets();
    const std::vector<PagePoint> blocks =
        SpreadSample(BlocksInImage(fit.warp.page(), image.widthPx(), image.heightPx(), kDiamondRadius), kGutterBlocks);
    if (blocks.empty()) {
        fit.failure = {ReadFailureKind::NoWholeBlock, "lattice: the image holds no whole block"};
        return;
    }
    std::vector<long long> inks;
    for (const PagePoint& block : blocks)
        inks.push_back(GutterInk(image, fit.warp.block(block), {block}, gutters));
    std::nth_element(inks.begin(), inks.begin() + static_cast<std::ptrdiff_t>(inks.size() / 2), inks.end());
    const long long typical = inks[inks.size() / 2];
    const int diamondPixels = 2 * kGutterReach * (kGutterReach + 1) + 1;
    const double fair = inkShare * static_cast<double>(gutters.size()) * diamondPixels;
    fit.gutterInk = fair > 0 ? static_cast<double>(typical) / fair : 1;
    if (fit.gutterInk > kGutterInkLimit) {
        fit.failure = {ReadFailureKind::NoLattice,
                       "lattice: no block lattice found (the gutters between blocks are not blank)"};
        return;
    }
    fit.found = true;
}

// Whether the map puts nearly all the fixes close to where they were found.
bool LiesFlat(const PageMap& map, const std::vector<BlockFix>& fixes)
{
    std::size_t close = 0;
    for (const BlockFix& f : fixes)
        close += Misplacement(map, f) <= kFlatSlack;
    return static_cast<double>(close) >= kFlatShare * static_cast<double>(fixes.size());
}

// The middle of the image, a kMiddleShare of it each way, its left edge on
// a byte of the rows; and where its top-left pixel lies in the image.
PatternImage MiddleOf(const PatternImage& image, std::int32_t& left, std::int32_t& top)
{
    constexpr std::int32_t kByte = 8;
    const auto width = std::max(static_cast<std::int32_t>(kMiddleShare * image.widthPx()), 1);
    const auto height = std::max(static_cast<std::int32_t>(kMiddleShare * image.heightPx()), 1);
    left = (image.widthPx() - width) / 2 / kByte * kByte;
    top = (image.heightPx() - height) / 2;
    return CropImage(image, left, top, width, height);
}

// The warp of a page that does not lie flat: its middle (the blocks nearest
// the image's centre) fitted from the frequencies of the middle of the
// image, where the page's scale and turn vary less, then grown over the page.
bool FollowPage(const PatternImage& image, PageWarp& warp)
{
    std::int32_t left = 0, top = 0;
    const PatternImage centre = MiddleOf(image, left, top);
    // The resolution the image was resampled from is that of the page as a
    // whole, which a slant leaves some way off the middle's.
    FrequencyEstimate estimate;
    for (const double scale : kMiddleScales) {
        estimate = EstimateFromFrequencies(centre, scale);
        if (estimate.found)
            break;
    }
    if (!estimate.found)
        return false;
    PageMap middle = estimate.map;
    middle.shift(left, top);
    double px = 0, py = 0;
    middle.invert(image.widthPx() / 2.0, image.heightPx() / 2.0, px, py);
    const std::vector<BlockFix> seeds = RefineNear(image, middle, px, py, kSeedBlocks);
    std::vector<BlockFix> kept;
    for (const BlockFix& f : seeds)
        if (Misplacement(middle, f) <= kFlatSlack)
            kept.push_back(f);
    return kept.size() >= kLeastSeeds && WarpFromFixes(image, GrowFixes(image, kept), warp);
}

} // namespace

LatticeFit FitLattice(const PatternImage& image)
{
    LatticeFit fit;
    const FrequencyEstimate estimate = EstimateFromFrequencies(image);
    if (!estimate.found) {
        fit.failure = estimate.failure;
        return fit;
    }
    PageMap map = estimate.map;
    const std::vector<BlockFix> fixes = RefineFromBlocks(image, map);
    fit.warp = PageWarp(map);
    if (!LiesFlat(map, fixes)) {
        PageWarp followed;
        if (FollowPage(image, followed))
            fit.warp = std::move(followed);
    }
    CheckGutters(image, fit, estimate.inkShare);
    return fit;
}

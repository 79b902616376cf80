#include "tools/limscan/lattice/LatticeFit.h"

#include "tools/limscan/lattice/BlockLattice.h"
#include "tools/limscan/lattice/BlockRefinement.h"
#include "tools/limscan/lattice/LatticeFrequencies.h"

#include <algorithm>
#include <vector>

namespace {

// Blocks whose gutters are inked to judge the fit.
constexpr std::size_t kGutterBlocks = 40;
// Below this share of the gutters' fair share of ink the lattice is taken as
// found; a page with no lattice inks its gutters like the rest.
constexpr double kGutterInkLimit = 0.5;

// Judges the fitted lattice by the ink its gutters hold: on a page of this
// kind they are blank but for the markers, which only some blocks have, so
// the typical (median) block is taken.
void CheckGutters(const PatternImage& image, LatticeFit& fit, double inkShare)
{
    const std::vector<BlockOffset> gutters = GutterOffsets();
    const std::vector<PagePoint> blocks =
        SpreadSample(BlocksInImage(fit.map, image.widthPx(), image.heightPx(), kDiamondRadius), kGutterBlocks);
    if (blocks.empty()) {
        fit.failure = {ReadFailureKind::NoWholeBlock, "lattice: the image holds no whole block"};
        return;
    }
    std::vector<long long> inks;
    for (const PagePoint& block : blocks)
        inks.push_back(GutterInk(image, fit.map, {block}, gutters));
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

} // namespace

LatticeFit FitLattice(const PatternImage& image)
{
    LatticeFit fit;
    const FrequencyEstimate estimate = EstimateFromFrequencies(image);
    if (!estimate.found) {
        fit.failure = estimate.failure;
        return fit;
    }
    fit.map = estimate.map;
    RefineFromBlocks(image, fit.map);
    CheckGutters(image, fit, estimate.inkShare);
    return fit;
}

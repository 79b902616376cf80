#include "tools/limscan/cells/ScanCells.h"

#include "common/BitCount.h"
#include "patternformat/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps of (114, 114) move the block lattice onto itself but the cells'
// tiles by 6 pixels each way; four of them cover every tile of up to 24
// pixels the catalogue and a pattern list use in practice.
constexpr int kShiftSteps = 4;

int Bits(const Diamond& d)
{
    return BitCount(d.inner) + BitCount(d.rim);
}

Diamond And(const Diamond& a, const Diamond& b)
{
    return {a.inner & b.inner, a.rim & b.rim};
}

Diamond AndNot(const Diamond& a, const Diamond& b)
{
    return {a.inner & ~b.inner, a.rim & ~b.rim};
}

// Modules of the sample used for settling.
constexpr std::size_t kSettleModules = 500;

// Every page has word or blank modules among its background ones: the data
// bits and the hidden word. A choice that explains less than this share of the
// modules as other than background is discounted in proportion.
constexpr double kLeastOtherShare = 0.15;

// How well a choice explains modules: the mean margin between the two cells'
// shares, discounted when (nearly) every module looks like background, which
// a pair whose word dots lie where the page has none would otherwise win.
// The modules are classed with the blank share their own inking gives.
class FitTally {
public:
    void add(const CellShares& shares)
    {
        if (shares.judged)
            shares_.push_back(shares);
    }
    double fit() const
    {
        if (shares_.empty())
            return 0;
        const double blankShare = BlankShareOf(shares_);
        double margin = 0;
        std::size_t background = 0;
        for (const CellShares& s : shares_) {
            margin += std::abs(s.background - s.word);
            background += ClassOf(s, blankShare) == ModuleClass::Background;
        }
        const double n = static_cast<double>(shares_.size());
        const double other = static_cast<double>(shares_.size() - background) / n;
        return margin / n * std::min(1.0, other / kLeastOtherShare);
    }

private:
    std::vector<CellShares> shares_;
};

} // namespace

namespace {

// The shares of the two cells' dots, `covered(dots)` giving how much of the
// dots set in a mask the module shows (a count, or a sum of coverage).
template <typename Covered>
CellShares SharesOf(const Diamond& background, const Diamond& word, Covered covered)
{
    CellShares shares;
    const Diamond wordOnly = AndNot(word, background);
    const int backgroundDots = Bits(background);
    const int wordDots = Bits(wordOnly);
    if (backgroundDots == 0 || wordDots == 0)
        return shares;
    shares.background = covered(background) / backgroundDots;
    shares.word = covered(wordOnly) / wordDots;
    shares.judged = true;
    return shares;
}

} // namespace

CellShares ShareOfCells(const Diamond& seen, const Diamond& background, const Diamond& word)
{
    return SharesOf(background, word, [&](const Diamond& dots) { return static_cast<double>(Bits(And(seen, dots))); });
}

CellShares ShareOfCells(const SoftDiamond& seen, const Diamond& background, const Diamond& word)
{
    return SharesOf(background, word, [&](const Diamond& dots) { return CoverageOver(seen, dots); });
}

CellShares ScanImage::shares(const PageMap& map, std::int64_t pageX, std::int64_t pageY, const Diamond& background,
                             const Diamond& word) const
{
    if (coverage == nullptr)
        return ShareOfCells(MappedDiamond(bits, map, pageX, pageY), background, word);
    // Only the cells' own dot positions are looked at.
    return SharesOf(background, word,
                    [&](const Diamond& dots) { return MappedCoverageSum(*coverage, map, pageX, pageY, dots); });
}

ModuleClass ClassOf(const CellShares& shares, double blankShare)
{
    if (!shares.judged)
        return ModuleClass::Unreadable;
    if (shares.background < blankShare && shares.word < blankShare)
        return ModuleClass::Blank;
    return shares.background >= shares.word ? ModuleClass::Background : ModuleClass::Word;
}

double BlankShareOf(const std::vector<CellShares>& shares)
{
    std::vector<double> fullest;
    fullest.reserve(shares.size());
    for (const CellShares& s : shares)
        if (s.judged)
            fullest.push_back(std::max(s.background, s.word));
    if (fullest.empty())
        return kBlankShare;
    const auto quartile = fullest.begin() + static_cast<std::ptrdiff_t>(fullest.size() * 3 / 4);
    std::nth_element(fullest.begin(), quartile, fullest.end());
    const double inked = std::min(1.0, *quartile / kFullInk);
    return std::max(kLeastBlankShare, kBlankShare * inked);
}

std::vector<CellChoice> RankCells(const std::vector<SampledModule>& sample, const CellCandidates& candidates)
{
    std::vector<CellChoice> choices;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const CellDiamonds& diamonds = candidates.diamonds(c);
        for (int n = 0; n < kShiftSteps; ++n) {
            const PagePhase shift{kBandStepPx * n, kBandStepPx * n};
            FitTally tally;
            for (const SampledModule& m : sample) {
                const std::int64_t x = m.pageX + shift.x, y = m.pageY + shift.y;
                tally.add(m.shares(diamonds.background(x, y), diamonds.word(x, y)));
            }
            choices.push_back({c, shift, tally.fit()});
        }
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const CellChoice& a, const CellChoice& b) { return a.fit > b.fit; });
    return choices;
}

double SettleOnCells(const ScanImage& image, const std::vector<SampledModule>& sample, const CellDiamonds& cells,
                     PagePhase shift, double stepPx, int steps, PageWarp& warp)
{
    const std::size_t step = sample.size() > kSettleModules ? sample.size() / kSettleModules : 1;
    auto fitAt = [&](double dx, double dy) {
        FitTally tally;
        for (std::size_t i = 0; i < sample.size(); i += step) {
            const SampledModule& m = sample[i];
            PageMap moved = warp.block(m.block);
            moved.shift(dx, dy);
            const std::int64_t x = m.pageX + shift.x, y = m.pageY + shift.y;
            tally.add(image.shares(moved, m.pageX, m.pageY, cells.background(x, y), cells.word(x, y)));
        }
        return tally.fit();
    };
    double best = -1, bestX = 0, bestY = 0;
    for (int j = -steps; j <= steps; ++j)
        for (int i = -steps; i <= steps; ++i) {
            const double fit = fitAt(i * stepPx, j * stepPx);
            if (fit > best) {
                best = fit;
                bestX = i * stepPx;
                bestY = j * stepPx;
            }
        }
    warp.shift(bestX, bestY);
    return best;
}

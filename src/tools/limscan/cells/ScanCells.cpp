#include "tools/limscan/cells/ScanCells.h"

#include "common/BitCount.h"
#include "patternformat/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this share of both cells' dots a module is blank.
constexpr double kBlankShare = 0.15;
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
class FitTally {
public:
    void add(const CellShares& shares)
    {
        if (!shares.judged)
            return;
        margin_ += std::abs(shares.background - shares.word);
        ++judged_;
        background_ += ClassOf(shares) == ModuleClass::Background;
    }
    double fit() const
    {
        if (judged_ == 0)
            return 0;
        const double n = static_cast<double>(judged_);
        const double other = static_cast<double>(judged_ - background_) / n;
        return margin_ / n * std::min(1.0, other / kLeastOtherShare);
    }

private:
    double margin_ = 0;
    std::size_t judged_ = 0;
    std::size_t background_ = 0;
};

} // namespace

CellShares ShareOfCells(const Diamond& seen, const Diamond& background, const Diamond& word)
{
    CellShares shares;
    const Diamond wordOnly = AndNot(word, background);
    const int backgroundDots = Bits(background);
    const int wordDots = Bits(wordOnly);
    if (backgroundDots == 0 || wordDots == 0)
        return shares;
    shares.background = static_cast<double>(Bits(And(seen, background))) / backgroundDots;
    shares.word = static_cast<double>(Bits(And(seen, wordOnly))) / wordDots;
    shares.judged = true;
    return shares;
}

ModuleClass ClassOf(const CellShares& shares)
{
    if (!shares.judged)
        return ModuleClass::Unreadable;
    if (shares.background < kBlankShare && shares.word < kBlankShare)
        return ModuleClass::Blank;
    return shares.background >= shares.word ? ModuleClass::Background : ModuleClass::Word;
}

std::vector<CellChoice> RankCells(const std::vector<SampledModule>& sample, const std::vector<CellPair>& candidates,
                                  const std::vector<CellDiamonds>& diamonds)
{
    std::vector<CellChoice> choices;
    for (std::size_t c = 0; c < candidates.size(); ++c)
        for (int n = 0; n < kShiftSteps; ++n) {
            const PagePhase shift{kBandStepPx * n, kBandStepPx * n};
            FitTally tally;
            for (const SampledModule& m : sample) {
                const std::int64_t x = m.pageX + shift.x, y = m.pageY + shift.y;
                tally.add(ShareOfCells(m.seen, diamonds[c].background(x, y), diamonds[c].word(x, y)));
            }
            choices.push_back({c, shift, tally.fit()});
        }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const CellChoice& a, const CellChoice& b) { return a.fit > b.fit; });
    return choices;
}

double SettleOnCells(const PatternImage& image, const std::vector<SampledModule>& sample, const CellDiamonds& cells,
                     PagePhase shift, double stepPx, int steps, PageMap& map)
{
    const std::size_t step = sample.size() > kSettleModules ? sample.size() / kSettleModules : 1;
    auto fitAt = [&](double dx, double dy) {
        PageMap moved = map;
        moved.tx += dx;
        moved.ty += dy;
        FitTally tally;
        for (std::size_t i = 0; i < sample.size(); i += step) {
            const SampledModule& m = sample[i];
            const std::int64_t x = m.pageX + shift.x, y = m.pageY + shift.y;
            tally.add(ShareOfCells(MappedDiamond(image, moved, m.pageX, m.pageY), cells.background(x, y),
                                   cells.word(x, y)));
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
    map.tx += bestX;
    map.ty += bestY;
    return best;
}

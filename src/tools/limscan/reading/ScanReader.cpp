#include "tools/limscan/reading/ScanReader.h"

#include "tools/limscan/blocks/BlockSweep.h"
#include "tools/limscan/cells/ScanCells.h"
#include "tools/limscan/lattice/BlockLattice.h"
#include "tools/limscan/lattice/LatticeFit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Blocks whose modules choose the cells.
constexpr std::size_t kSampleBlocks = 24;
// Pairs tried at most, and settled at a time (each at its best shift); the
// settling searches: first a pixel either way, then half pixels around the best.
constexpr std::size_t kPairsTried = 8;
constexpr std::size_t kPairsSettled = 4;
constexpr double kCoarseSettlePx = 1;
constexpr int kCoarseSettleSteps = 1;
constexpr double kFineSettlePx = 0.5;
constexpr int kFineSettleSteps = 1;
// A block settles within this many half pixels either way, on every
// kBlockSettleStride-th module of its data square and all of its bands.
constexpr int kBlockSettleSteps = 2;
constexpr std::size_t kBlockSettleStride = 3;
// A way of reading the modules is taken further only when at least one block
// in kLeastMapShare of the first kMapSampleBlocks read gives a group map.
constexpr int kLeastMapShare = 6;
constexpr std::size_t kMapSampleBlocks = 96;
// Settling a block on its own costs as much as reading it 25 times: those
// ways are judged on fewer blocks, and tried only when the blocks read
// unsettled gave group maps beyond chance (TrackingRead.h).
constexpr std::size_t kSettledSampleBlocks = 24;
// Blocks are read when every diamond of theirs lies this far inside the image.
constexpr double kBlockMargin = kDiamondRadius;

// The modules of a page as the fitted map and the chosen cells show them.
// With `settleBlocks`, each block's modules are first moved by the half-pixel
// translation that lets the cells explain them best, which takes up what the
// one map for the whole page leaves (a scanner's uneven feed, paper that is
// not flat).
class ScanModules : public ModuleSource {
public:
    ScanModules(const ScanImage& image, const PageWarp& warp, const CellDiamonds& cells, PagePhase shift,
                double blankShare, bool copy, bool settleBlocks)
        : image_(image), warp_(warp), cells_(cells), shift_(shift), blankShare_(blankShare), copy_(copy),
          settleBlocks_(settleBlocks)
    {
    }

    bool blockInImage(std::int32_t ox, std::int32_t oy) const override
    {
        auto inside = [&](BlockOffset o) {
            float x = 0, y = 0;
            imagePosition(ox, oy, o, x, y);
            return x >= kBlockMargin && y >= kBlockMargin && x <= image_.bits.widthPx() - 1 - kBlockMargin &&
                   y <= image_.bits.heightPx() - 1 - kBlockMargin;
        };
        return AllReadPositions(inside);
    }

    ModuleReading read(std::int32_t ox, std::int32_t oy, BlockOffset o) const override
    {
        const PagePoint p = BlockPixel(ox, oy, o);
        ModuleReading reading;
        reading.seen = ClassOf(shares(mapOf(ox, oy), p), blankShare_);
        reading.word = reading.seen == ModuleClass::Word || (copy_ && reading.seen == ModuleClass::Blank);
        reading.blank = !reading.word && reading.seen != ModuleClass::Background;
        return reading;
    }

    void imagePosition(std::int32_t ox, std::int32_t oy, BlockOffset o, float& x, float& y) const override
    {
        const PagePoint p = BlockPixel(ox, oy, o);
        double fx = 0, fy = 0;
        mapOf(ox, oy).apply(p.x, p.y, fx, fy);
        x = static_cast<float>(fx);
        y = static_cast<float>(fy);
    }

private:
    CellShares shares(const PageMap& map, PagePoint p) const
    {
        const std::int64_t x = static_cast<std::int64_t>(p.x) + shift_.x;
        const std::int64_t y = static_cast<std::int64_t>(p.y) + shift_.y;
        return image_.shares(map, p.x, p.y, cells_.background(x, y), cells_.word(x, y));
    }

    // The map for the block at (ox, oy): the warp's, or settled on the block.
    const PageMap& mapOf(std::int32_t ox, std::int32_t oy) const
    {
        const PageMap& given = warp_.block({ox, oy});
        if (!settleBlocks_)
            return given;
        const auto key = std::make_pair(ox, oy);
        const auto found = settled_.find(key);
        if (found != settled_.end())
            return found->second;
        PageMap best = given;
        double bestMargin = -1;
        for (int j = -kBlockSettleSteps; j <= kBlockSettleSteps; ++j)
            for (int i = -kBlockSettleSteps; i <= kBlockSettleSteps; ++i) {
                PageMap moved = given;
                moved.shift(i * kFineSettlePx, j * kFineSettlePx);
                double margin = 0;
                auto add = [&](BlockOffset o) {
                    const CellShares s = shares(moved, BlockPixel(ox, oy, o));
                    margin += std::abs(s.background - s.word);
                };
                for (std::size_t m = 0; m < kModuleOffsets.size(); m += kBlockSettleStride)
                    add(kModuleOffsets[m]);
                for (int f = 0; f < kBandPositions; ++f)
                    add(kFrameOffsets[static_cast<std::size_t>(f)]);
                if (margin > bestMargin) {
                    bestMargin = margin;
                    best = moved;
                }
            }
        return settled_.emplace(key, best).first->second;
    }

    const ScanImage& image_;
    const PageWarp& warp_;
    const CellDiamonds& cells_;
    PagePhase shift_;
    double blankShare_;
    bool copy_;
    bool settleBlocks_;
    mutable std::map<std::pair<std::int32_t, std::int32_t>, PageMap> settled_;
};

// The diamonds of every drawn module of blocks spread over the image.
std::vector<SampledModule> SampleModules(const ScanImage& image, const PageWarp& warp,
                                         const std::vector<PagePoint>& blocks)
{
    std::vector<SampledModule> sample;
    const std::size_t step = blocks.size() > kSampleBlocks ? blocks.size() / kSampleBlocks : 1;
    auto add = [&](PagePoint block, BlockOffset o) {
        const PagePoint p = BlockPixel(block.x, block.y, o);
        SampledModule m{p.x, p.y, block, MappedDiamond(image.bits, warp.block(block), p.x, p.y), {}, false};
        if (image.coverage != nullptr) {
            m.soft = MappedCoverage(*image.coverage, warp.block(block), p.x, p.y);
            m.hasSoft = true;
        }
        sample.push_back(m);
    };
    for (std::size_t b = 0; b < blocks.size(); b += step)
        ForEachCellPosition([&](BlockOffset o) { add(blocks[b], o); });
    return sample;
}

// How the sampled modules answer the cells at their shift.
std::vector<CellShares> SampleShares(const std::vector<SampledModule>& sample, const CellDiamonds& cells,
                                     PagePhase shift)
{
    std::vector<CellShares> shares;
    shares.reserve(sample.size());
    for (const SampledModule& m : sample) {
        const std::int64_t x = m.pageX + shift.x, y = m.pageY + shift.y;
        shares.push_back(m.shares(cells.background(x, y), cells.word(x, y)));
    }
    return shares;
}

// A copy shows blank modules where an original shows single dots: more blank
// modules than word modules, and hardly any word modules beside the
// background ones. An original whose single dots came out faint, or whose
// document content was set aside, has many blank modules too, but still a
// word module for every few background ones; a copy has next to none.
constexpr std::size_t kCopyBackgroundPerWord = 8;
bool LooksLikeCopy(const std::vector<CellShares>& shares, double blankShare)
{
    std::size_t blank = 0, word = 0, background = 0;
    for (const CellShares& s : shares) {
        const ModuleClass c = ClassOf(s, blankShare);
        blank += c == ModuleClass::Blank;
        word += c == ModuleClass::Word;
        background += c == ModuleClass::Background;
    }
    return blank > word && word * kCopyBackgroundPerWord < background;
}

// A pair and shift with the warp settled on its cells.
struct SettledChoice {
    CellChoice choice;
    PageWarp warp;
};

// Each pair once, at its best shift, best explaining the sample first; at
// most kPairsTried of them.
std::vector<CellChoice> DistinctPairs(const std::vector<CellChoice>& ranked)
{
    std::vector<CellChoice> distinct;
    for (const CellChoice& choice : ranked) {
        if (distinct.size() == kPairsTried)
            break;
        const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                      [&](const CellChoice& d) { return d.pair == choice.pair; });
        if (!seen)
            distinct.push_back(choice);
    }
    return distinct;
}

// The map settled coarsely on each of the choices' cells, best explaining the
// modules then first.
std::vector<SettledChoice> SettleCoarsely(const ScanImage& image, const CellCandidates& candidates,
                                          const std::vector<SampledModule>& sample, const PageWarp& warp,
                                          const std::vector<CellChoice>& choices)
{
    std::vector<SettledChoice> settled;
    for (const CellChoice& choice : choices) {
        SettledChoice s{choice, warp};
        s.choice.fit = SettleOnCells(image, sample, candidates.diamonds(choice.pair), choice.shift, kCoarseSettlePx,
                                     kCoarseSettleSteps, s.warp);
        settled.push_back(s);
    }
    std::stable_sort(settled.begin(), settled.end(),
                     [](const SettledChoice& a, const SettledChoice& b) { return a.choice.fit > b.choice.fit; });
    return settled;
}

TrackingRead Failed(ReadFailure reason)
{
    TrackingRead read;
    read.failure = std::move(reason);
    return read;
}

// Reads every block with blanks taken one way, unless the first blocks read
// show the way to be wrong (an early look, BlockSweep.h): fewer than one in
// kLeastMapShare of them gives a group map.
TrackingRead ReadAs(const ScanImage& image, const PageWarp& warp, const CellDiamonds& cells, PagePhase shift,
                    double blankShare, const std::vector<PagePoint>& blocks, bool copy, bool settleBlocks,
                    ReadTrace* trace)
{
    const ScanModules modules(image, warp, cells, shift, blankShare, copy, settleBlocks);
    // With a trace every block is read, so that the picture shows the whole page.
    const EarlyLook look{settleBlocks ? kSettledSampleBlocks : kMapSampleBlocks, kLeastMapShare};
    TrackingRead read = ReadBlocks(modules, blocks, trace, trace == nullptr, trace == nullptr ? look : EarlyLook{});
    read.copy = copy;
    return read;
}

// Reads as the page looks first (a copy or not); a page that does not read
// so is read the other way, and then both ways again with every block
// settled on its own. The first read that gives the record is kept, or else
// the first read.
TrackingRead ReadEveryWay(const ScanImage& image, const PageWarp& warp, const CellDiamonds& cells, PagePhase shift,
                          double blankShare, const std::vector<PagePoint>& blocks, bool looksCopied,
                          ReadTrace* trace)
{
    TrackingRead first;
    ReadTrace firstTrace;
    bool tried = false;
    // Whether reading the blocks unsettled gave more than chance maps, and
    // whether any reading did.
    bool unsettledBeyondChance = trace != nullptr;
    bool beyondChance = false;
    for (const bool settleBlocks : {false, true})
        for (const bool copy : {looksCopied, !looksCopied}) {
            if (first.found || (settleBlocks && !unsettledBeyondChance))
                break;
            ReadTrace attempt;
            TrackingRead read =
                ReadAs(image, warp, cells, shift, blankShare, blocks, copy, settleBlocks,
                       trace != nullptr ? &attempt : nullptr);
            const bool readBeyondChance = MapsBeyondChance(read.mapsDecoded, read.blocksRead);
            unsettledBeyondChance = unsettledBeyondChance || (!settleBlocks && readBeyondChance);
            beyondChance = beyondChance || readBeyondChance;
            if (read.found || !tried) {
                first = std::move(read);
                firstTrace = std::move(attempt);
            }
            tried = true;
        }
    first.mapsBeyondChance = beyondChance;
    if (trace != nullptr)
        *trace = std::move(firstTrace);
    return first;
}

// Reads the page with one choice of cells and its map.
TrackingRead ReadChoice(const ScanImage& image, const CellCandidates& candidates,
                        const std::vector<PagePoint>& blocks, const CellChoice& choice, const PageWarp& warp,
                        ReadTrace* trace)
{
    const CellDiamonds& cells = candidates.diamonds(choice.pair);
    const std::vector<CellShares> shares = SampleShares(SampleModules(image, warp, blocks), cells, choice.shift);
    const double blankShare = BlankShareOf(shares);
    TrackingRead read = ReadEveryWay(image, warp, cells, choice.shift, blankShare, blocks,
                                     LooksLikeCopy(shares, blankShare), trace);
    // A copy shows only the background cells, which several pairs share.
    read.cells = read.copy ? "background cells of " + candidates[choice.pair].label : candidates[choice.pair].label;
    return read;
}

// Where the page lies in the image, as the read reports it: the image point
// of the page origin, and the turn and scales of the page where the image's
// centre shows it (the same everywhere on a page that lies flat).
void ReportMap(TrackingRead& read, const PageMap& map, const PatternImage& image)
{
    read.origin = {static_cast<std::int32_t>(std::lround(map.tx)), static_cast<std::int32_t>(std::lround(map.ty))};
    double px = 0, py = 0;
    map.invert(image.widthPx() / 2.0, image.heightPx() / 2.0, px, py);
    const PageMap local = map.affine() ? map : map.tangentAt(px, py);
    read.rotationDegrees = local.rotationDegrees();
    read.scaleX = local.scaleX();
    read.scaleY = local.scaleY();
}

} // namespace

TrackingRead ReadScan(const PatternImage& bits, const CellCandidates& candidates, ReadTrace* trace,
                      const TonerCoverage* coverage)
{
    const ScanImage image{bits, coverage};
    const LatticeFit lattice = FitLattice(bits);
    if (!lattice.found)
        return Failed(lattice.failure);
    const std::vector<PagePoint> blocks =
        BlocksInImage(lattice.warp.page(), bits.widthPx(), bits.heightPx(), kBlockMargin);
    if (blocks.empty())
        return Failed({ReadFailureKind::NoWholeBlock, "lattice: no whole block lies in the image"});

    // The pairs that best explain the modules are tried in turn, a few at a
    // time: several pairs share cells or nearly so, and the one that explains
    // a sample best is not always the one that reads.
    const std::vector<SampledModule> sample = SampleModules(image, lattice.warp, blocks);
    const std::vector<CellChoice> pairs = DistinctPairs(RankCells(sample, candidates));
    TrackingRead first;
    PageWarp firstWarp;
    ReadTrace firstTrace;
    bool tried = false;
    double bestFit = 0;
    bool beyondChance = false;
    for (std::size_t batch = 0; batch < pairs.size() && !first.found; batch += kPairsSettled) {
        const std::vector<CellChoice> some(
            pairs.begin() + static_cast<std::ptrdiff_t>(batch),
            pairs.begin() + static_cast<std::ptrdiff_t>(std::min(pairs.size(), batch + kPairsSettled)));
        for (SettledChoice& s : SettleCoarsely(image, candidates, sample, lattice.warp, some)) {
            bestFit = std::max(bestFit, s.choice.fit);
            if (s.choice.fit < kLeastCellFit)
                break;
            s.choice.fit = SettleOnCells(image, sample, candidates.diamonds(s.choice.pair), s.choice.shift,
                                         kFineSettlePx, kFineSettleSteps, s.warp);
            ReadTrace attempt;
            TrackingRead read = ReadChoice(image, candidates, blocks, s.choice, s.warp,
                                           trace != nullptr ? &attempt : nullptr);
            beyondChance = beyondChance || read.mapsBeyondChance;
            if (!tried || read.found) {
                first = std::move(read);
                firstWarp = s.warp;
                firstTrace = std::move(attempt);
            }
            tried = true;
            if (first.found)
                break;
        }
        if (!tried)
            return Failed({ReadFailureKind::CellsUnfit,
                           "cells: no cell pair explains the modules (best fit " +
                               std::to_string(static_cast<int>(std::lround(bestFit * 100))) + "%)"});
    }
    if (trace != nullptr)
        *trace = std::move(firstTrace);
    ReportMap(first, firstWarp.page(), bits);
    first.mapsBeyondChance = beyondChance;
    return first;
}

/*
 * Turns a scanned image into a tracking read by fitting a page lattice, choosing the cell pair
 * that best explains its modules, and reading the blocks with that pair. Three things are carried
 * from step to step: the map from page to image pixels, the shift of the cell pattern on the page,
 * and a sample of modules seen through the map. Settling changes the map, so the sample is taken
 * again before it decides how blank modules are read. If that reading finds nothing, the blocks
 * are read once more the other way.
 */
#include "tools/limscan/ScanReader.h"

#include "tools/limscan/BlockLattice.h"
#include "tools/limscan/BlockSweep.h"
#include "tools/limscan/LatticeFit.h"
#include "tools/limscan/ScanCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Blocks whose modules choose the cells.
constexpr std::size_t kSampleBlocks = 40;
// Pairs that settle the map (each at its best shift), and the settling
// searches: first a pixel either way, then half pixels around the best.
constexpr std::size_t kPairsSettled = 6;
constexpr double kCoarseSettlePx = 1;
constexpr int kCoarseSettleSteps = 1;
constexpr double kFineSettlePx = 0.5;
constexpr int kFineSettleSteps = 1;
// Blocks are read when every diamond of theirs lies this far inside the image.
constexpr double kBlockMargin = kDiamondRadius;

// The modules of a page as the fitted map and the chosen cells show them.
class ScanModules : public ModuleSource {
public:
    // Image, map and cells are kept by reference and must outlive this object; the shift and the
    // copy flag are its own.
    ScanModules(const PatternImage& image, const PageMap& map, const CellDiamonds& cells, PagePhase shift, bool copy)
        : image_(image), map_(map), cells_(cells), shift_(shift), copy_(copy)
    {
    }

    bool blockInImage(std::int32_t ox, std::int32_t oy) const override
    {
        auto inside = [&](BlockOffset o) {
            float x = 0, y = 0;
            imagePosition(ox, oy, o, x, y);
            // The position has gone through the fitted map, so rotation and scale are accounted
            // for. The last pixel index is size - 1, hence the extra 1 on the far sides.
            return x >= kBlockMargin && y >= kBlockMargin && x <= image_.widthPx() - 1 - kBlockMargin &&
                   y <= image_.heightPx() - 1 - kBlockMargin;
        };
        for (int i = 0; i < kBandPositions; ++i)
            if (!inside(kFrameOffsets[static_cast<std::size_t>(i)]))
                return false;
        for (const BlockOffset& o : kModuleOffsets)
            if (!inside(o))
                return false;
        return true;
    }

    ModuleReading read(std::int32_t ox, std::int32_t oy, BlockOffset o) const override
    {
        const PagePoint p = BlockPixel(ox, oy, o);
        // The shift moves only the place looked up in the cells; the image is sampled at the
        // unshifted page position. Mixing the two would compare a module with the wrong dots.
        const std::int64_t x = static_cast<std::int64_t>(p.x) + shift_.x;
        const std::int64_t y = static_cast<std::int64_t>(p.y) + shift_.y;
        const Diamond seen = MappedDiamond(image_, map_, p.x, p.y);
        ModuleReading reading;
        reading.seen = ClassOf(ShareOfCells(seen, cells_.background(x, y), cells_.word(x, y)));
        reading.word = reading.seen == ModuleClass::Word || (copy_ && reading.seen == ModuleClass::Blank);
        // A Blank module counts as a word when copy is set and as blank otherwise; a class other
        // than Word, Background and Blank is blank either way.
        reading.blank = !reading.word && reading.seen != ModuleClass::Background;
        return reading;
    }

    void imagePosition(std::int32_t ox, std::int32_t oy, BlockOffset o, float& x, float& y) const override
    {
        const PagePoint p = BlockPixel(ox, oy, o);
        double fx = 0, fy = 0;
        map_.apply(p.x, p.y, fx, fy);
        x = static_cast<float>(fx);
        y = static_cast<float>(fy);
    }

private:
    const PatternImage& image_;
    const PageMap& map_;
    const CellDiamonds& cells_;
    PagePhase shift_;
    bool copy_;
};

// The diamonds of every drawn module of blocks spread over the image.
std::vector<SampledModule> SampleModules(const PatternImage& image, const PageMap& map,
                                         const std::vector<PagePoint>& blocks)
{
    std::vector<SampledModule> sample;
    // With more than 40 blocks, the integer division leaves between 40 and 79 of them in the
    // sample: 100 blocks give step 2 and 50 sampled, 79 give step 1 and all 79.
    const std::size_t step = blocks.size() > kSampleBlocks ? blocks.size() / kSampleBlocks : 1;
    auto add = [&](PagePoint block, BlockOffset o) {
        const PagePoint p = BlockPixel(block.x, block.y, o);
        // Page positions are stored without the shift, so one sample serves every shift that is
        // tried.
        sample.push_back({p.x, p.y, MappedDiamond(image, map, p.x, p.y)});
    };
    for (std::size_t b = 0; b < blocks.size(); b += step) {
        for (const BlockOffset& o : kModuleOffsets)
            add(blocks[b], o);
        for (std::size_t i = 0; i < kRingPositions; ++i)
            add(blocks[b], kFrameOffsets[i]);
    }
    return sample;
}

// A copy shows blank modules where an original shows single dots: more blank
// modules than word modules.
bool LooksLikeCopy(const std::vector<SampledModule>& sample, const CellDiamonds& cells, PagePhase shift)
{
    std::size_t blank = 0, word = 0;
    for (const SampledModule& m : sample) {
        const std::int64_t x = m.pageX + shift.x, y = m.pageY + shift.y;
        const ModuleClass c = ClassOf(ShareOfCells(m.seen, cells.background(x, y), cells.word(x, y)));
        blank += c == ModuleClass::Blank;
        word += c == ModuleClass::Word;
    }
    // Modules of other classes do not count, and a tie, even at zero, means no copy.
    return blank > word;
}

// The best few pairs each settle the map on their cells; the one
// that then explains the modules best is kept, with its map and the sample
// taken again through it.
CellChoice ChooseAndSettle(const PatternImage& image, const std::vector<CellPair>& candidates,
                           const std::vector<CellDiamonds>& diamonds, const std::vector<PagePoint>& blocks,
                           PageMap& map, std::vector<SampledModule>& sample)
{
    const std::vector<CellChoice> ranked = RankCells(sample, candidates, diamonds);
    if (getenv("LIMSCAN_DEBUG")) for (std::size_t i = 0; i < ranked.size(); ++i) fprintf(stderr, "rank %s shift %d fit %.3f\n", candidates[ranked[i].pair].label.c_str(), ranked[i].shift.x, ranked[i].fit);
    CellChoice best;
    PageMap bestMap = map;
    std::vector<std::size_t> pairsTried;
    for (std::size_t i = 0; i < ranked.size() && pairsTried.size() < kPairsSettled; ++i) {
        // If a pair turns up at several shifts, only its first entry is tried, which relies on the
        // list being in best-first order.
        if (std::find(pairsTried.begin(), pairsTried.end(), ranked[i].pair) != pairsTried.end())
            continue;
        pairsTried.push_back(ranked[i].pair);
        // Each pair starts from the map passed in, not from what the previous pair made of it, so
        // the order of trying does not affect a pair's fit.
        PageMap settled = map;
        const double fit = SettleOnCells(image, sample, diamonds[ranked[i].pair], ranked[i].shift, kCoarseSettlePx,
                                         kCoarseSettleSteps, settled);
        // The first pair is taken whatever its fit, so the default choice is never compared with a
        // real one.
        if (pairsTried.size() == 1 || fit > best.fit) {
            best = {ranked[i].pair, ranked[i].shift, fit};
            bestMap = settled;
        }
    }
    // With nothing ranked, map and sample stay as they came.
    if (ranked.empty())
        return best;
    // Only the winner gets the half-pixel search, which starts from its own coarse map and
    // replaces its fit.
    best.fit = SettleOnCells(image, sample, diamonds[best.pair], best.shift, kFineSettlePx, kFineSettleSteps, bestMap);
    map = bestMap;
    // The old sample holds diamonds seen through the former map, while LooksLikeCopy has to judge
    // them as the settled map shows them.
    sample = SampleModules(image, map, blocks);
    return best;
}

TrackingRead Failed(std::string reason)
{
    TrackingRead read;
    read.failure = std::move(reason);
    return read;
}

// Reads every block with blanks taken one way; with a trace, the lattice is noted first.
TrackingRead ReadAs(const PatternImage& image, const PageMap& map, const CellDiamonds& cells, PagePhase shift,
                    const std::vector<PagePoint>& blocks, bool copy, ReadTrace* trace)
{
    const ScanModules modules(image, map, cells, shift, copy);
    if (trace != nullptr)
        for (const PagePoint& b : blocks) {
            TracedModule origin{};
            modules.imagePosition(b.x, b.y, {0, 0}, origin.x, origin.y);
            trace->blockOrigins.push_back(origin);
        }
    TrackingRead read = ReadBlocks(modules, blocks, trace);
    read.copy = copy;
    return read;
}

} // namespace

TrackingRead ReadScan(const PatternImage& image, const std::vector<CellPair>& candidates, ReadTrace* trace)
{
    const LatticeFit lattice = FitLattice(image);
    if (!lattice.found)
        return Failed(lattice.failure);
    // The blocks are picked with the map as first fitted, and the same list is used after
    // settling.
    const std::vector<PagePoint> blocks = BlocksInImage(lattice.map, image.widthPx(), image.heightPx(), kBlockMargin);
    if (blocks.empty())
        return Failed("lattice: no whole block lies in the image");

    // Kept parallel to candidates, so one pair index serves both lists.
    std::vector<CellDiamonds> diamonds;
    diamonds.reserve(candidates.size());
    for (const CellPair& pair : candidates)
        diamonds.emplace_back(pair);
    PageMap map = lattice.map;
    std::vector<SampledModule> sample = SampleModules(image, map, blocks);
    const CellChoice choice = ChooseAndSettle(image, candidates, diamonds, blocks, map, sample);
    if (choice.fit < kLeastCellFit)
        return Failed("cells: no cell pair explains the modules (best fit " +
                      std::to_string(static_cast<int>(std::lround(choice.fit * 100))) + "%)");
    const CellDiamonds& cells = diamonds[choice.pair];
    if (getenv("LIMSCAN_DEBUG")) {
        // The slots follow the numeric values of ModuleClass, so a further class would need a
        // larger array.
        int n[4] = {};
        for (const SampledModule& m : sample) n[static_cast<int>(ClassOf(ShareOfCells(m.seen, cells.background(m.pageX + choice.shift.x, m.pageY + choice.shift.y), cells.word(m.pageX + choice.shift.x, m.pageY + choice.shift.y))))]++;
        fprintf(stderr, "cells %s shift %d fit %.3f: bg %d word %d blank %d unread %d\n", candidates[choice.pair].label.c_str(), choice.shift.x, choice.fit, n[0], n[1], n[2], n[3]);
    }

    // Read as the page looks first; a page that does not read so is read the other way.
    const bool copy = LooksLikeCopy(sample, cells, choice.shift);
    // Each attempt writes its own trace, so the caller does not get a mixture of two readings.
    ReadTrace firstTrace;
    TrackingRead read =
        ReadAs(image, map, cells, choice.shift, blocks, copy, trace != nullptr ? &firstTrace : nullptr);
    if (!read.found) {
        ReadTrace otherTrace;
        TrackingRead other = ReadAs(image, map, cells, choice.shift, blocks, !copy,
                                    trace != nullptr ? &otherTrace : nullptr);
        // If both ways fail, the first reading stays, with its own failure and trace.
        if (other.found) {
            read = std::move(other);
            firstTrace = std::move(otherTrace);
        }
    }
    // Whatever the caller's trace held is replaced, not added to; the early failures above leave
    // it untouched.
    if (trace != nullptr)
        *trace = std::move(firstTrace);

    // Filled in after the choice between the two readings, so these values are set for either one,
    // even when no data was found.
    read.cells = candidates[choice.pair].label;
    read.origin = {static_cast<std::int32_t>(std::lround(map.tx)), static_cast<std::int32_t>(std::lround(map.ty))};
    read.rotationDegrees = map.rotationDegrees();
    read.scaleX = map.scaleX();
    read.scaleY = map.scaleY();
    return read;
}

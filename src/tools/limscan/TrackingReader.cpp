#include "tools/limscan/TrackingReader.h"

#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "tools/limscan/BlockReader.h"
#include "tools/limscan/PageLattice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

namespace {

// Blocks sampled near the image centre to choose the cells and their phase.
constexpr std::size_t kSampleBlocks = 4;
// How many of the best-fitting choices are read in full before giving up.
constexpr std::size_t kChoicesTried = 3;
// Choices ranked again on the whole sample after a first ranking on one block.
constexpr std::size_t kChoicesRanked = 8;
// Cell pairs kept after the tile counts have ranked them.
constexpr std::size_t kPairsKept = 3;
// How far, in pixels, an exact origin may lie from a rough one.
constexpr int kOriginSlack = 5;

struct Origin {
    std::int32_t x, y;
};

// Every block origin of the lattice through a page origin whose block can touch the image.
std::vector<Origin> BlockOrigins(const PatternImage& image, PagePhase origin)
{
    // Page band b has oy = -114 + 114 b and starts at ox = 0 (b even) or -114 (b odd).
    std::vector<Origin> origins;
    const std::int64_t firstBand = (-static_cast<std::int64_t>(origin.y) - 240) / kBandStepPx - 1;
    for (std::int64_t b = firstBand;; ++b) {
        const std::int64_t oy = origin.y - kBandStepPx + kBandStepPx * b;
        if (oy > image.heightPx())
            break;
        const std::int64_t start = origin.x + ((b % 2 == 0) ? 0 : -kBandStepPx);
        // First block of the band whose right part may reach x = 0.
        std::int64_t k = (-start - 240) / kBlockStepPx - 1;
        for (std::int64_t ox = start + kBlockStepPx * k; ox < image.widthPx(); ox += kBlockStepPx)
            if (ox > -240 && oy > -240)
                origins.push_back({static_cast<std::int32_t>(ox), static_cast<std::int32_t>(oy)});
    }
    return origins;
}

// How badly a cell pair at an origin explains the modules of the sampled
// blocks: the mean number of pixels that differ from the closer of the two
// cells. The sample's block origins belong to the lattice through `sampled`;
// they are moved onto the lattice through `origin`.
double Misfit(const PatternImage& image, const CellDiamonds& cells, PagePhase origin, PagePhase sampled,
              const std::vector<Origin>& sample)
{
    const ModuleReader modules(image, cells, origin);
    long long misses = 0;
    long long count = 0;
    auto visit = [&](const Origin& o, BlockOffset offset) {
        const std::int32_t x = o.x + origin.x - sampled.x + 3 * offset.tx;
        const std::int32_t y = o.y + origin.y - sampled.y + 3 * offset.ty;
        if (x < 0 || y < 0 || x >= image.widthPx() || y >= image.heightPx())
            return;
        const ModuleReading r = modules.read(x, y);
        misses += std::min(r.backgroundMisses, r.wordMisses);
        ++count;
    };
    for (const Origin& o : sample) {
        for (const BlockOffset& offset : kModuleOffsets)
            visit(o, offset);
        for (std::size_t i = 0; i < 76; ++i)
            visit(o, kFrameOffsets[i]);
    }
    return count == 0 ? std::numeric_limits<double>::max() : static_cast<double>(misses) / static_cast<double>(count);
}

// The blocks closest to the image centre.
std::vector<Origin> CentreSample(const PatternImage& image, std::vector<Origin> origins)
{
    const std::int64_t cx = image.widthPx() / 2 - 114;
    const std::int64_t cy = image.heightPx() / 2 - 114;
    std::sort(origins.begin(), origins.end(), [&](const Origin& a, const Origin& b) {
        return std::llabs(a.x - cx) + std::llabs(a.y - cy) < std::llabs(b.x - cx) + std::llabs(b.y - cy);
    });
    if (origins.size() > kSampleBlocks)
        origins.resize(kSampleBlocks);
    return origins;
}

// How a cell pair fits the black pixels counted by tile position: the
// log-likelihood of the counts when a black pixel falls on one of the pair's
// dot positions with probability 1 - e and elsewhere with probability e, at
// the best phase. Pairs whose tiles do not divide the counting period, or
// without dots, do not get a fit.
struct TileFit {
    bool valid = false;
    double logLikelihood = 0;
    int phaseX = 0, phaseY = 0;   // page origin modulo the pair's period
    int periodX = 1, periodY = 1;
};

TileFit FitTiles(const PageSurvey& survey, const CellPair& cells)
{
    constexpr double kStray = 0.02;   // markers, damage
    TileFit fit;
    fit.periodX = std::lcm(cells.background.width(), cells.word.width());
    fit.periodY = std::lcm(cells.background.height(), cells.word.height());
    if (kTilePeriod % fit.periodX != 0 || kTilePeriod % fit.periodY != 0)
        return fit;
    std::array<bool, kTilePeriod * kTilePeriod> dot{};
    int dots = 0;
    for (int y = 0; y < kTilePeriod; ++y)
        for (int x = 0; x < kTilePeriod; ++x) {
            const bool d = cells.background.isDot(x, y) || cells.word.isDot(x, y);
            dot[static_cast<std::size_t>(y * kTilePeriod + x)] = d;
            dots += d;
        }
    if (dots == 0)
        return fit;
    long long best = -1;
    for (int sy = 0; sy < fit.periodY; ++sy)
        for (int sx = 0; sx < fit.periodX; ++sx) {
            long long onDots = 0;
            for (int y = 0; y < kTilePeriod; ++y)
                for (int x = 0; x < kTilePeriod; ++x)
                    if (dot[static_cast<std::size_t>(((y - sy + kTilePeriod) % kTilePeriod) * kTilePeriod +
                                                     (x - sx + kTilePeriod) % kTilePeriod)])
                        onDots += survey.tileCounts[static_cast<std::size_t>(y * kTilePeriod + x)];
            if (onDots > best) {
                best = onDots;
                fit.phaseX = sx;
                fit.phaseY = sy;
            }
        }
    const double total = static_cast<double>(survey.blackPixels);
    const double inside = static_cast<double>(best);
    const int positions = kTilePeriod * kTilePeriod;
    fit.logLikelihood = inside * std::log((1 - kStray) / dots) +
                        (total - inside) * std::log(kStray / std::max(positions - dots, 1));
    fit.valid = true;
    return fit;
}

int Wrap(std::int64_t value, int period)
{
    const auto r = static_cast<int>(value % period);
    return r < 0 ? r + period : r;
}

TrackingRead ReadWith(const PatternImage& image, const CellPair& cells, const CellDiamonds& diamonds,
                     PagePhase origin)
{
    TrackingRead read;
    read.cells = cells.label;
    read.origin = origin;
    const ModuleReader modules(image, diamonds, origin);
    std::vector<BlockReading> blocks;
    for (const Origin& o : BlockOrigins(image, origin)) {
        BlockReading block = ReadBlock(modules, o.x, o.y);
        read.blocksRead += block.inImage;
        if (!block.isData)
            continue;
        read.mapsDecoded += 1;
        blocks.push_back(std::move(block));
    }
    AssembledPayload payload = AssemblePayload(blocks);
    read.found = payload.complete;
    read.failure = payload.failure;
    read.fields = payload.fields;
    read.dataBlocks = payload.dataBlocks;
    read.codewordsCorrected = payload.codewordsCorrected;
    read.codewordsFailed = payload.codewordsFailed;
    read.agreeing = std::move(payload.agreeing);
    read.disagreeing = std::move(payload.disagreeing);
    return read;
}

} // namespace

TrackingRead ReadTracking(const PatternImage& image, const std::vector<CellPair>& candidates)
{
    TrackingRead none;
    none.failure = "no tracking data found";
    const PageSurvey survey = SurveyPage(image);
    if (survey.roughOrigins.empty() || candidates.empty()) {
        none.failure = survey.roughOrigins.empty() ? "the page is blank" : "no dot cells to compare with";
        return none;
    }

    // The cell pairs that best explain where the black pixels fall in the tile;
    // pairs the counts cannot judge stay in the running.
    std::vector<std::pair<TileFit, std::size_t>> fits;
    std::vector<std::pair<TileFit, std::size_t>> unjudged;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const TileFit fit = FitTiles(survey, candidates[c]);
        (fit.valid ? fits : unjudged).push_back({fit, c});
    }
    std::sort(fits.begin(), fits.end(),
              [](const auto& a, const auto& b) { return a.first.logLikelihood > b.first.logLikelihood; });
    if (fits.size() > kPairsKept)
        fits.resize(kPairsKept);
    fits.insert(fits.end(), unjudged.begin(), unjudged.end());

    // Exact origins near the rough ones that agree with each pair's tile phase,
    // ranked by how well the pair explains the modules there.
    std::vector<std::vector<Origin>> samples;
    for (const PagePhase& rough : survey.roughOrigins)
        samples.push_back(CentreSample(image, BlockOrigins(image, rough)));
    struct Choice {
        double misfit;
        std::size_t cells;
        PagePhase origin;
        std::size_t rough;   // the rough origin it was found near
    };
    std::vector<Choice> choices;
    // Each pair's diamonds are made once and shared by every origin tried.
    std::map<std::size_t, std::unique_ptr<CellDiamonds>> diamondsByPair;
    auto diamondsOf = [&](std::size_t c) -> const CellDiamonds& {
        std::unique_ptr<CellDiamonds>& slot = diamondsByPair[c];
        if (!slot)
            slot = std::make_unique<CellDiamonds>(candidates[c]);
        return *slot;
    };
    for (const auto& [fit, c] : fits) {
        const CellDiamonds& diamonds = diamondsOf(c);
        for (std::size_t r = 0; r < survey.roughOrigins.size(); ++r) {
            const PagePhase rough = survey.roughOrigins[r];
            const std::vector<Origin>& sample = samples[r];
            for (int n = 0; n < 4; ++n)   // (114, 114) steps keep the lattice but move the cells
                for (int dy = -kOriginSlack; dy <= kOriginSlack; ++dy)
                    for (int dx = -kOriginSlack; dx <= kOriginSlack; ++dx) {
                        const PagePhase origin{rough.x + dx + 114 * n, rough.y + dy + 114 * n};
                        if (fit.valid && (Wrap(origin.x - fit.phaseX, fit.periodX) != 0 ||
                                          Wrap(origin.y - fit.phaseY, fit.periodY) != 0))
                            continue;
                        // A first ranking on one block; the best are ranked again on all.
                        const std::vector<Origin> first(sample.begin(), sample.begin() + std::min<std::size_t>(1, sample.size()));
                        choices.push_back({Misfit(image, diamonds, origin, rough, first), c, origin, r});
                    }
        }
    }
    auto byMisfit = [](const Choice& a, const Choice& b) { return a.misfit < b.misfit; };
    std::sort(choices.begin(), choices.end(), byMisfit);
    if (choices.size() > kChoicesRanked)
        choices.resize(kChoicesRanked);
    for (Choice& choice : choices) {
        const CellDiamonds& diamonds = diamondsOf(choice.cells);
        choice.misfit = Misfit(image, diamonds, choice.origin, survey.roughOrigins[choice.rough], samples[choice.rough]);
    }
    std::sort(choices.begin(), choices.end(), byMisfit);

    TrackingRead first = none;
    for (std::size_t i = 0; i < choices.size() && i < kChoicesTried; ++i) {
        TrackingRead read =
            ReadWith(image, candidates[choices[i].cells], diamondsOf(choices[i].cells), choices[i].origin);
        if (read.found)
            return read;
        if (i == 0)
            first = std::move(read);
    }
    return first;
}

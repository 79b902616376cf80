#include "tools/limscan/reading/TrackingReader.h"

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/blocks/BlockSweep.h"
#include "tools/limscan/cells/CellCandidates.h"
#include "tools/limscan/cells/ModuleReader.h"
#include "tools/limscan/lattice/PageLattice.h"
#include "tools/limscan/lattice/ScanResolution.h"
#include "tools/limscan/reading/ImageWindow.h"
#include "tools/limscan/reading/PageContent.h"
#include "tools/limscan/reading/Resampling.h"
#include "tools/limscan/reading/ScanReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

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
// Steps of (114, 114) keep the block lattice but move the dot cells, until
// they come back to the same tile phase after this many.
constexpr int kDiagonalSteps = kTilePeriod / std::gcd(kBandStepPx, kTilePeriod);
// A block's centre lies about half a block step right of and below its origin.
constexpr std::int64_t kBlockCentrePx = kBlockStepPx / 2;
// A page whose gutters hold less than this share of their fair share of ink
// lies on the image's pixel grid.
constexpr double kOnGridGutterInk = 0.35;
// Share of black pixels taken to fall off the cells' dots (markers, damage).
constexpr double kStray = 0.02;

using Origin = PagePoint;

// Every block origin of the lattice through a page origin whose block can touch the image.
std::vector<Origin> BlockOrigins(const PatternImage& image, PagePhase origin)
{
    // Page band b has oy = -114 + 114 b and starts at ox = 0 (b even) or -114 (b odd).
    std::vector<Origin> origins;
    const std::int64_t firstBand = (-static_cast<std::int64_t>(origin.y) - kBlockExtentPx) / kBandStepPx - 1;
    for (std::int64_t b = firstBand;; ++b) {
        const std::int64_t oy = origin.y + kFirstBandY + kBandStepPx * b;
        if (oy > image.heightPx())
            break;
        const std::int64_t start = origin.x + ((b % 2 == 0) ? 0 : -kBandStepPx);
        // First block of the band whose right part may reach x = 0.
        std::int64_t k = (-start - kBlockExtentPx) / kBlockStepPx - 1;
        for (std::int64_t ox = start + kBlockStepPx * k; ox < image.widthPx(); ox += kBlockStepPx)
            if (ox > -kBlockExtentPx && oy > -kBlockExtentPx)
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
        const PagePoint p = BlockPixel(o.x + origin.x - sampled.x, o.y + origin.y - sampled.y, offset);
        if (p.x < 0 || p.y < 0 || p.x >= image.widthPx() || p.y >= image.heightPx())
            return;
        const ModuleReading r = modules.read(p.x, p.y);
        misses += std::min(r.backgroundMisses, r.wordMisses);
        ++count;
    };
    for (const Origin& o : sample)
        ForEachCellPosition([&](BlockOffset offset) { visit(o, offset); });
    return count == 0 ? std::numeric_limits<double>::max() : static_cast<double>(misses) / static_cast<double>(count);
}

// The blocks closest to the image centre.
std::vector<Origin> CentreSample(const PatternImage& image, std::vector<Origin> origins)
{
    const std::int64_t cx = image.widthPx() / 2 - kBlockCentrePx;
    const std::int64_t cy = image.heightPx() / 2 - kBlockCentrePx;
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
                     PagePhase origin, ReadTrace* trace)
{
    const ModuleReader modules(image, diamonds, origin);
    TrackingRead read = ReadBlocks(modules, BlockOrigins(image, origin), trace);
    read.cells = cells.label;
    read.origin = origin;
    return read;
}

// A cell pair and an exact page origin to read the page with, and how badly
// the pair explains the sampled modules there.
struct Choice {
    double misfit;
    std::size_t cells;
    PagePhase origin;
    std::size_t rough;   // the rough origin it was found near
};

bool ByMisfit(const Choice& a, const Choice& b)
{
    return a.misfit < b.misfit;
}

// The cell pairs that best explain where the black pixels fall in the tile,
// best first; pairs the counts cannot judge stay in the running after them.
std::vector<std::pair<TileFit, std::size_t>> RankCellPairs(const PageSurvey& survey,
                                                           const CellCandidates& candidates)
{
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
    return fits;
}

// Every exact origin near the rough ones that agrees with each pair's tile
// phase, with its misfit on the first block of the rough origin's sample.
std::vector<Choice> ChoicesNearRoughOrigins(const PatternImage& image, const PageSurvey& survey,
                                            const std::vector<std::pair<TileFit, std::size_t>>& fits,
                                            const std::vector<std::vector<Origin>>& samples,
                                            const CellCandidates& candidates)
{
    std::vector<Choice> choices;
    for (const auto& [fit, c] : fits) {
        const CellDiamonds& pairDiamonds = candidates.diamonds(c);
        for (std::size_t r = 0; r < survey.roughOrigins.size(); ++r) {
            const PagePhase rough = survey.roughOrigins[r];
            const std::vector<Origin>& sample = samples[r];
            const std::vector<Origin> first(sample.begin(), sample.begin() + std::min<std::size_t>(1, sample.size()));
            for (int n = 0; n < kDiagonalSteps; ++n)
                for (int dy = -kOriginSlack; dy <= kOriginSlack; ++dy)
                    for (int dx = -kOriginSlack; dx <= kOriginSlack; ++dx) {
                        const PagePhase origin{rough.x + dx + kBandStepPx * n, rough.y + dy + kBandStepPx * n};
                        if (fit.valid && (Wrap(origin.x - fit.phaseX, fit.periodX) != 0 ||
                                          Wrap(origin.y - fit.phaseY, fit.periodY) != 0))
                            continue;
                        choices.push_back({Misfit(image, pairDiamonds, origin, rough, first), c, origin, r});
                    }
        }
    }
    return choices;
}

// The best choices of the first ranking, ranked again on the whole samples.
void RerankOnSamples(const PatternImage& image, const PageSurvey& survey,
                     const std::vector<std::vector<Origin>>& samples, const CellCandidates& candidates,
                     std::vector<Choice>& choices)
{
    std::sort(choices.begin(), choices.end(), ByMisfit);
    if (choices.size() > kChoicesRanked)
        choices.resize(kChoicesRanked);
    for (Choice& choice : choices)
        choice.misfit = Misfit(image, candidates.diamonds(choice.cells), choice.origin,
                               survey.roughOrigins[choice.rough], samples[choice.rough]);
    std::sort(choices.begin(), choices.end(), ByMisfit);
}

// Reads the page with the best choices in turn: the first complete record,
// or else what the best choice gave.
TrackingRead ReadBestChoices(const PatternImage& image, const CellCandidates& candidates,
                             const std::vector<Choice>& choices, TrackingRead none,
                             ReadTrace* trace)
{
    TrackingRead first = std::move(none);
    ReadTrace firstTrace;
    bool beyondChance = false;
    for (std::size_t i = 0; i < choices.size() && i < kChoicesTried; ++i) {
        ReadTrace attempt;
        TrackingRead read = ReadWith(image, candidates[choices[i].cells], candidates.diamonds(choices[i].cells),
                                     choices[i].origin, trace != nullptr ? &attempt : nullptr);
        beyondChance = beyondChance || MapsBeyondChance(read.mapsDecoded, read.blocksRead);
        if (read.found) {
            if (trace != nullptr)
                *trace = std::move(attempt);
            return read;
        }
        if (i == 0) {
            first = std::move(read);
            firstTrace = std::move(attempt);
        }
    }
    if (trace != nullptr)
        *trace = std::move(firstTrace);
    first.mapsBeyondChance = beyondChance;
    return first;
}

// Reads a page on the image's pixel grid against the candidate cell pairs.
TrackingRead ReadExact(const PatternImage& image, const PageSurvey& survey, const CellCandidates& candidates,
                       ReadTrace* trace)
{
    TrackingRead none;
    none.failure = {ReadFailureKind::CellsUnfit, "no tracking data found"};
    const std::vector<std::pair<TileFit, std::size_t>> fits = RankCellPairs(survey, candidates);
    std::vector<std::vector<Origin>> samples;
    for (const PagePhase& rough : survey.roughOrigins)
        samples.push_back(CentreSample(image, BlockOrigins(image, rough)));
    std::vector<Choice> choices = ChoicesNearRoughOrigins(image, survey, fits, samples, candidates);
    RerankOnSamples(image, survey, samples, candidates, choices);
    return ReadBestChoices(image, candidates, choices, std::move(none), trace);
}

// Reads a page that lies upright in the image (turned up to 45 degrees either way).
TrackingRead ReadUpright(const PatternImage& image, const CellCandidates& candidates, ReadTrace* trace,
                         const TonerCoverage* coverage = nullptr)
{
    const PageSurvey survey = SurveyPage(image);
    if (survey.roughOrigins.empty()) {
        TrackingRead none;
        none.failure = {ReadFailureKind::BlankPage, "lattice: the page is blank"};
        return none;
    }
    TrackingRead exact;
    if (candidates.empty()) {
        TrackingRead none;
        none.failure = {ReadFailureKind::NoCells, "cells: no dot cells to compare with"};
        return none;
    }
    const bool onGrid = survey.gutterInk < kOnGridGutterInk;
    if (onGrid) {
        exact = ReadExact(image, survey, candidates, trace);
        if (exact.found)
            return exact;
    }
    ReadTrace scanTrace;
    TrackingRead scan = ReadScan(image, candidates, trace != nullptr ? &scanTrace : nullptr, coverage);
    // A page on the grid that does not read as a scan either reports the
    // exact read, unless the scan got further (a copy).
    const bool beyondChance = scan.mapsBeyondChance || exact.mapsBeyondChance;
    if (scan.found || !onGrid || scan.mapsDecoded > exact.mapsDecoded) {
        if (trace != nullptr)
            *trace = std::move(scanTrace);
        scan.mapsBeyondChance = beyondChance;
        return scan;
    }
    exact.mapsBeyondChance = beyondChance;
    return exact;
}

// A turn in degrees brought into (-180, 180].
double WithinHalfTurn(double degrees)
{
    while (degrees > 180)
        degrees -= 360;
    while (degrees <= -180)
        degrees += 360;
    return degrees;
}

// The read of a page turned upright, told in the image it was turned from.
void TellInImage(TrackingRead& read, PageOrientation orientation, const PatternImage& image)
{
    read.orientation = orientation;
    // The page was mirrored before it was turned: a small turn seen on the
    // page mirrored back runs the other way in the image.
    const double small = orientation.mirrored ? -read.rotationDegrees : read.rotationDegrees;
    read.rotationDegrees = WithinHalfTurn(90.0 * orientation.quarterTurns + small);
    read.origin = PointBeforeTurn(read.origin, orientation, image.widthPx(), image.heightPx());
}

// Whether a read needs no other try: it gave the record, the page is blank
// (however it lies or is inked), or there are no cells to read with.
bool Settled(const TrackingRead& read)
{
    return read.found || read.failure.kind == ReadFailureKind::BlankPage || read.failure.kind == ReadFailureKind::NoCells;
}

// Whether a read found the block lattice (and failed later, if at all).
bool FoundLattice(const TrackingRead& read)
{
    const ReadFailureKind kind = read.failure.kind;
    return read.found || (kind != ReadFailureKind::BlankPage && kind != ReadFailureKind::NoLattice &&
                          kind != ReadFailureKind::NoWholeBlock);
}

// Whether a read saw ink but no block lattice in it (none, or none with a
// whole block in the image).
bool ShowsNoLattice(const TrackingRead& read)
{
    const ReadFailureKind kind = read.failure.kind;
    return !read.found && (kind == ReadFailureKind::NoLattice || kind == ReadFailureKind::NoWholeBlock);
}

// A way of reading a page: its ink as given, grown or thinned, turned back
// from one of the orientations (an index into Orientations(), 0 upright).
struct ReadingWay {
    InkChange ink;
    std::size_t orientation;
};

// Every way, in the order tried: the ink as given, then grown, then thinned;
// for each, upright first, then turned back from each other orientation.
std::vector<ReadingWay> Ways()
{
    std::vector<ReadingWay> ways;
    for (const InkChange ink : {InkChange::None, InkChange::Grown, InkChange::Thinned})
        for (std::size_t o = 0; o < Orientations().size(); ++o)
            ways.push_back({ink, o});
    return ways;
}

// Reads an image upright from its coverage, when it has one, and as cut
// where the coverage found the lattice and cells but gave no record.
TrackingRead ReadUprightFrom(const PatternImage& image, const TonerCoverage* coverage,
                             const CellCandidates& candidates, ReadTrace* trace)
{
    TrackingRead read = ReadUpright(image, candidates, trace, coverage);
    if (coverage != nullptr && !read.found && FoundLattice(read) && read.failure.kind != ReadFailureKind::CellsUnfit)
        read = ReadUpright(image, candidates, trace);
    return read;
}

// Reads an image (already inked the way's way) turned back from the way's
// orientation, its coverage turned with it; a read that gives the record is
// told in the image.
TrackingRead ReadTurned(const PatternImage& image, const CellCandidates& candidates, ReadingWay way,
                        ReadTrace* trace, const TonerCoverage* coverage = nullptr)
{
    if (way.orientation == 0)
        return ReadUprightFrom(image, coverage, candidates, trace);
    const PageOrientation orientation = Orientations()[way.orientation];
    const std::optional<TonerCoverage> turned =
        coverage != nullptr ? std::optional<TonerCoverage>(TurnUpright(*coverage, orientation)) : std::nullopt;
    TrackingRead read =
        ReadUprightFrom(TurnUpright(image, orientation), turned ? &*turned : nullptr, candidates, trace);
    if (read.found)
        TellInImage(read, orientation, image);
    return read;
}

// `coverage`, when given, is the image's: the ink as given is read from it.
TrackingRead ReadWay(const PatternImage& image, const CellCandidates& candidates, ReadingWay way,
                     ReadTrace* trace, const TonerCoverage* coverage = nullptr)
{
    TrackingRead read = way.ink == InkChange::None
                            ? ReadTurned(image, candidates, way, trace, coverage)
                            : ReadTurned(ChangeInk(image, way.ink), candidates, way, trace);
    if (read.found)
        read.ink = way.ink;
    return read;
}

// The side of the window on the ink's middle (ImageWindow.h) each way is tried on
// first: about 90 blocks, a fifteenth of an A4 page.
constexpr std::int32_t kWindowSidePx = 1536;
// Whole-image reads after the first way's, at most: the right orientation
// with each of the three inks, and one more. Each way read wrongly gives
// group maps by chance only, and its window spares the whole image.
constexpr int kMostWholeReads = 4;
// A scan is resampled whole before its window has been looked at only when
// enlarged by this factor at most (from 300 dpi): 4 times its memory.
constexpr double kMostEnlargementUnseen = 2;

// The side of the content's core in an image resampled by `factor`: a
// square of the pattern's ink at 600 dpi, or of three by three pixels of the
// scan as given, whichever is larger.
std::int32_t ResampledCorePx(double factor)
{
    return std::max(kContentCorePx, static_cast<std::int32_t>(std::ceil(3 * factor)));
}

// The image resampled by `factor` to 600 dpi, its document content set aside.
PatternImage ResampledWithoutContent(const PatternImage& image, double factor)
{
    return WithoutContent(ResampleImage(image, factor), ResampledCorePx(factor));
}

// The image a page is read in, made when first needed: the image as given,
// or resampled to 600 dpi (9 times its memory from 200 dpi).
class ImageToRead {
public:
    ImageToRead(const PatternImage& image, double factor) : image_(image), factor_(factor) {}

    const PatternImage& get()
    {
        if (factor_ == 1)
            return image_;
        if (!resampled_)
            resampled_ = std::make_unique<PatternImage>(ResampledWithoutContent(image_, factor_));
        return *resampled_;
    }

private:
    const PatternImage& image_;
    double factor_;
    std::unique_ptr<PatternImage> resampled_;
};

// Reads a page every way in turn until one gives the record: each way first
// on a window of the image on its ink (`window`, when the image is larger), and
// on the whole image unless the window has ink but no lattice, or a lattice
// whose blocks gave group maps by chance only (the page lies otherwise, or
// its modules cannot be told apart). A page that reads no way so fails in a
// few window reads, and no whole image is turned, inked or resampled for it;
// after kMostWholeReads whole-image reads of windowed ways beyond the first
// way's, the page is given up. `first`, when given, is the whole image's read
// the first way, already made. The first way's read is reported when no way
// gives the record (the window's, when the whole image was not read so).
TrackingRead ReadEveryWay(ImageToRead& whole, const PatternImage* window, const CellCandidates& candidates,
                          std::optional<TrackingRead> first, ReadTrace* trace, const TonerCoverage* coverage = nullptr)
{
    if (first && Settled(*first))
        return *first;
    const std::vector<ReadingWay> ways = Ways();
    // A page whose lattice shows upright but that does not read so most
    // often lies upside down: the half turn as given is read whole at once.
    // Not when no cell pair explained its modules: the dot cells read the
    // same upside down, and an upside-down page fails on its maps or later;
    // modules that no cells explain are blurred or damaged past reading.
    const bool halfTurnLikely =
        first && FoundLattice(*first) && first->failure.kind != ReadFailureKind::CellsUnfit;
    int wholeReads = 0;
    for (std::size_t i = first ? 1 : 0; i < ways.size() && wholeReads < kMostWholeReads; ++i) {
        const bool halfTurn = ways[i].ink == InkChange::None && Orientations()[ways[i].orientation].quarterTurns == 2 &&
                              !Orientations()[ways[i].orientation].mirrored;
        if (window != nullptr && !(halfTurn && halfTurnLikely)) {
            TrackingRead looked = ReadWay(*window, candidates, ways[i], nullptr);
            if (ShowsNoLattice(looked) || (FoundLattice(looked) && !looked.found && !looked.mapsBeyondChance)) {
                if (!first)
                    first = std::move(looked);
                continue;
            }
        }
        ReadTrace attempt;
        TrackingRead read =
            ReadWay(whole.get(), candidates, ways[i], trace != nullptr ? &attempt : nullptr, coverage);
        if (read.found) {
            if (trace != nullptr)
                *trace = std::move(attempt);
            return read;
        }
        // Only windowed ways are capped: a small image is read whole every way.
        wholeReads += first && window != nullptr ? 1 : 0;
        if (!first) {
            if (trace != nullptr)
                *trace = std::move(attempt);
            first = std::move(read);
        }
        if (Settled(*first))
            return *first;
    }
    return *first;
}

// The read of an image resampled by `factor` to 600 dpi, told in the image as given.
void TellAtResolution(TrackingRead& read, ReadTrace* trace, double factor)
{
    read.origin = {static_cast<std::int32_t>(std::lround(OriginalPoint(read.origin.x, factor))),
                   static_cast<std::int32_t>(std::lround(OriginalPoint(read.origin.y, factor)))};
    read.scaleX /= factor;
    read.scaleY /= factor;
    read.dpi = static_cast<int>(std::lround(kPageDpi * (read.scaleX + read.scaleY) / 2));
    if (trace == nullptr)
        return;
    auto move = [factor](float& x, float& y) {
        x = static_cast<float>(OriginalPoint(x, factor));
        y = static_cast<float>(OriginalPoint(y, factor));
    };
    for (TracedModule& m : trace->modules)
        move(m.x, m.y);
    for (TracedModule& m : trace->blockMarks)
        move(m.x, m.y);
    for (TracedBlock& b : trace->blocks)
        for (int c = 0; c < 4; ++c)
            move(b.x[c], b.y[c]);
}

// The scanner resolution the image's lattice shows, when the page's lattice
// was not found at 600 dpi (none, or none with a whole block in the image)
// and shows at another: the one the file states when the lattice is there,
// else the one it shows; 600 otherwise. When it shows at none, the upright
// read's reason says so.
double ScanDpi(const PatternImage& image, double statedDpi, TrackingRead& upright)
{
    if (!ShowsNoLattice(upright))
        return kPageDpi;
    const ScanResolution stated = ConfirmResolution(image, statedDpi);
    if (stated.found)
        return NearestScannerDpi(stated.dpi);
    const ScanResolution resolution = EstimateResolution(image);
    if (!resolution.found) {
        upright.failure = resolution.failure;
        return kPageDpi;
    }
    return NearestScannerDpi(resolution.dpi);
}

} // namespace

TrackingRead ReadTracking(const PatternImage& image, const std::vector<CellPair>& pairs, ReadTrace* trace,
                          PageDetails* details)
{
    const double statedDpi = details != nullptr ? details->statedDpi : 0;
    // Each pair's diamonds are made once for every way the page is read.
    const CellCandidates candidates(pairs);
    // The document's own ink is set aside first, at 600 dpi, from the
    // coverage of a grey page too, which the page as it lies reads from.
    std::optional<TonerCoverage> coverage;
    if (details != nullptr && !details->coverage.empty() && details->coverage.widthPx == image.widthPx() &&
        details->coverage.heightPx == image.heightPx())
        coverage = std::move(details->coverage);
    const PatternImage page = WithoutContent(image, kContentCorePx, coverage ? &*coverage : nullptr);
    TrackingRead upright = ReadUprightFrom(page, coverage ? &*coverage : nullptr, candidates, trace);
    if (Settled(upright))
        return upright;
    const double dpi = ScanDpi(page, statedDpi, upright);
    if (dpi == kPageDpi) {
        // The other orientations of the whole page read from the coverage
        // too; the window reads that decide on them read the page as cut
        // (from the coverage they would take half as long again on a page
        // that reads no way).
        ImageToRead whole(page, 1);
        const std::optional<PatternImage> window =
            LargerThan(page, kWindowSidePx) ? std::optional<PatternImage>(InkWindow(page, kWindowSidePx))
                                            : std::nullopt;
        return ReadEveryWay(whole, window ? &*window : nullptr, candidates, std::move(upright), trace,
                            coverage ? &*coverage : nullptr);
    }
    coverage.reset();
    // A scan at another resolution is resampled to 600 dpi and read so. Its
    // window is cut from the image as given and resampled alone. A scan
    // enlarged more than twice (below 300 dpi) is tried on the window the
    // first way too: a page whose lattice only seemed to show at such a
    // resolution is not resampled whole (9 times the memory from 200 dpi).
    const double factor = kPageDpi / dpi;
    ImageToRead resampled(image, factor);
    const auto sourceSide = static_cast<std::int32_t>(std::ceil(kWindowSidePx / factor));
    const std::optional<PatternImage> window =
        LargerThan(image, sourceSide)
            ? std::optional<PatternImage>(ResampledWithoutContent(InkWindow(image, sourceSide), factor))
            : std::nullopt;
    ReadTrace resampledTrace;
    ReadTrace* resampledTracePtr = trace != nullptr ? &resampledTrace : nullptr;
    std::optional<TrackingRead> first;
    if (!window || factor <= kMostEnlargementUnseen)
        first = ReadWay(resampled.get(), candidates, Ways().front(), resampledTracePtr);
    TrackingRead read =
        ReadEveryWay(resampled, window ? &*window : nullptr, candidates, std::move(first), resampledTracePtr);
    TellAtResolution(read, resampledTracePtr, factor);
    if (!read.found)
        read.failure.text += "; read as a " + std::to_string(static_cast<int>(std::lround(dpi))) + "-dpi scan";
    if (trace != nullptr)
        *trace = std::move(resampledTrace);
    return read;
}

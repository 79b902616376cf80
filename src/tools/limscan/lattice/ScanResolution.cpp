#include "tools/limscan/lattice/ScanResolution.h"

#include "patternformat/PageGeometry.h"
#include "tools/limscan/lattice/InkGrid.h"
#include "tools/limscan/lattice/LatticeFrequencies.h"
#include "tools/limscan/lattice/LatticeTurn.h"
#include "tools/limscan/lattice/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Each component of a diagonal lattice frequency, cycles per page pixel.
constexpr double kPageFrequency = 1.0 / kLatticePeriodPx;
// A turn of up to about 3.5 degrees and a stretch of up to about 4 percent
// move a component by at most this share of its value: the search reaches
// that far past the range's ends, and a frequency's y component that far
// either side of its x component.
constexpr double kTurnShare = 0.12;
// An image spans at least this many repeats of the lattice each way at the
// resolutions searched: fewer blocks cannot carry a record, and longer
// repeats are lost among the image's large-scale shading.
constexpr double kLeastRepeats = 6;
// The lattice's repeat stands at least this many times above the median
// amplitude of the frequencies searched; among a few thousand frequencies of
// random dots the strongest stands about 4 times above it.
constexpr double kProminence = 6;
// The two diagonals agree on the scale within this share of it, and their
// frequencies stand square within this many degrees.
constexpr double kScaleAgreement = 0.08;
constexpr double kSquareDegrees = 8;
// Peaks of a diagonal at least this share of its strongest are paired with
// the other diagonal's, so that shading that stands out along one diagonal
// does not hide the lattice there.
constexpr double kPeakShare = 0.35;
constexpr double kRadiansPerDegree = kTwoPi / 360;
// The rings searched for a page turned further, each this share of the last
// one's resolution, and how far the weaker of the lattice's pair stands
// above its ring's median amplitude: 17 to 130 times on turned pages at 200
// to 1200 dpi, at most 11 for anything else found (the word's letters, a
// 1200-dpi page's odd combinations, lines along one diagonal).
constexpr double kRingProminence = 12;
constexpr double kRingStep = 0.8;
// A lattice's own repeat stands at least this far above its ring's median:
// the one the diagonals find, and the one of a page whose harmonics stand
// out more.
constexpr double kRepeatProminence = 6;
// The n-th harmonic stands at the lattice's scale over n, within this share,
// and at its turn within this many degrees.
constexpr int kMostHarmonic = 6;
constexpr double kHarmonicAgreement = 0.04;
constexpr double kTurnAgreementDegrees = 3;
// The share of the ink grid, across and down, that the window tapers.
constexpr double kTaperShare = 0.2;

// Frequencies searched: x components from `first` in steps of `stepX`, y
// components from `firstY` in steps of `stepY` (negated for the x - y diagonal).
struct SearchGrid {
    double first = 0, stepX = 0;
    int columns = 0;
    double firstY = 0, stepY = 0;
    int rows = 0;
};

// One diagonal's amplitudes: for every x component searched, the strongest
// amplitude over its band of y components, where, and the amplitudes on
// either side of it along y.
struct Profile {
    std::vector<double> amplitude;
    std::vector<int> bestRow;
    std::vector<double> below, above;
};

// A peak of one diagonal's amplitudes: the frequency, cycles per image pixel,
// and its amplitude.
struct Peak {
    double kx = 0, ky = 0;
    double amplitude = 0;
    double length() const { return std::hypot(kx, ky); }
};

// A repeat both diagonals show: image pixels per page pixel, and how strong.
struct Repeat {
    double scale = 0;
    double strength = 0;
};

// The band of y components (grid rows) searched with x component kx.
void BandOf(const SearchGrid& grid, double kx, int& first, int& last)
{
    first = std::max(0, static_cast<int>(std::floor((kx * (1 - kTurnShare) - grid.firstY) / grid.stepY)));
    last = std::min(grid.rows - 1, static_cast<int>(std::ceil((kx * (1 + kTurnShare) - grid.firstY) / grid.stepY)));
}

// The ink under a window that tapers it to nothing at the image's edges, so
// that the edges and the image's large-scale shading do not leak into the
// frequencies searched (a Tukey window: the middle is left whole, which
// keeps most of the lattice's own strength).
InkGrid Windowed(InkGrid ink)
{
    // Weight of cell i of n: 1 but within kTaperShare / 2 of either end,
    // where it falls to 0 as half a cosine wave.
    auto taper = [](int i, int n) {
        const double edge = std::min(i + 0.5, n - i - 0.5) / n;
        return edge >= kTaperShare / 2 ? 1.0 : 0.5 - 0.5 * std::cos(kTwoPi * edge / kTaperShare);
    };
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            ink.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(ink.width) + static_cast<std::size_t>(x)] *=
                taper(x, ink.width) * taper(y, ink.height);
    return ink;
}

// The amplitudes of both diagonals over the search grid (x + y first); every
// amplitude goes to `all` as well, for their typical level.
std::array<Profile, 2> DiagonalProfiles(const InkGrid& ink, const SearchGrid& grid, std::vector<double>& all)
{
    std::vector<std::vector<Complex>> wys;
    for (int j = 0; j < grid.rows; ++j)
        wys.push_back(Waves(grid.firstY + j * grid.stepY, ink.height));
    std::array<Profile, 2> profiles;
    for (Profile& p : profiles) {
        p.amplitude.assign(static_cast<std::size_t>(grid.columns), 0);
        p.bestRow.assign(static_cast<std::size_t>(grid.columns), 0);
        p.below.assign(static_cast<std::size_t>(grid.columns), 0);
        p.above.assign(static_cast<std::size_t>(grid.columns), 0);
    }
    std::vector<Complex> rows(static_cast<std::size_t>(ink.height));
    std::array<std::vector<double>, 2> band;
    for (int i = 0; i < grid.columns; ++i) {
        const double kx = grid.first + i * grid.stepX;
        const std::vector<Complex> wx = Waves(kx, ink.width);
        for (int y = 0; y < ink.height; ++y) {
            const double* row = ink.ink.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ink.width);
            double re = 0, im = 0;
            for (int x = 0; x < ink.width; ++x) {
                re += row[x] * wx[static_cast<std::size_t>(x)].real();
                im += row[x] * wx[static_cast<std::size_t>(x)].imag();
            }
            rows[static_cast<std::size_t>(y)] = Complex(re, im);
        }
        int first = 0, last = -1;
        BandOf(grid, kx, first, last);
        for (std::vector<double>& b : band)
            b.clear();
        for (int j = first; j <= last; ++j) {
            const std::vector<Complex>& wy = wys[static_cast<std::size_t>(j)];
            // Along x + y the wave is wy, along x - y its conjugate.
            Complex down = 0, up = 0;
            for (int y = 0; y < ink.height; ++y) {
                down += rows[static_cast<std::size_t>(y)] * wy[static_cast<std::size_t>(y)];
                up += rows[static_cast<std::size_t>(y)] * std::conj(wy[static_cast<std::size_t>(y)]);
            }
            band[0].push_back(std::abs(down));
            band[1].push_back(std::abs(up));
        }
        for (std::size_t s = 0; s < 2; ++s) {
            if (band[s].empty())
                continue;
            all.insert(all.end(), band[s].begin(), band[s].end());
            const auto best =
                static_cast<std::size_t>(std::max_element(band[s].begin(), band[s].end()) - band[s].begin());
            Profile& p = profiles[s];
            const auto at = static_cast<std::size_t>(i);
            p.amplitude[at] = band[s][best];
            p.bestRow[at] = first + static_cast<int>(best);
            p.below[at] = best > 0 ? band[s][best - 1] : 0;
            p.above[at] = best + 1 < band[s].size() ? band[s][best + 1] : 0;
        }
    }
    return profiles;
}

// The peaks of one diagonal's profile that are nearly as strong as its
// strongest, refined between grid points; none when the strongest does not
// stand out from the typical amplitude.
std::vector<Peak> StrongPeaks(const SearchGrid& grid, const Profile& p, double sign, double level)
{
    std::vector<Peak> peaks;
    const auto& a = p.amplitude;
    const double strongest = *std::max_element(a.begin(), a.end());
    if (!(strongest >= kProminence * level))
        return peaks;
    for (std::size_t i = 1; i + 1 < a.size(); ++i) {
        if (!(a[i] >= kPeakShare * strongest && a[i] >= a[i - 1] && a[i] > a[i + 1]))
            continue;
        Peak peak;
        peak.amplitude = a[i];
        peak.kx = grid.first + (static_cast<double>(i) + ParabolaTop(a[i - 1], a[i], a[i + 1])) * grid.stepX;
        peak.ky = sign * (grid.firstY + (p.bestRow[i] + ParabolaTop(p.below[i], a[i], p.above[i])) * grid.stepY);
        peaks.push_back(peak);
    }
    return peaks;
}

// The repeats on which the two diagonals agree, square to each other. The
// page's diagonal frequency has length sqrt(2) kPageFrequency.
std::vector<Repeat> AgreeingRepeats(const std::vector<Peak>& downs, const std::vector<Peak>& ups)
{
    const double pageLength = std::sqrt(2.0) * kPageFrequency;
    std::vector<Repeat> repeats;
    for (const Peak& down : downs)
        for (const Peak& up : ups) {
            const double downScale = pageLength / down.length(), upScale = pageLength / up.length();
            const double mean = (downScale + upScale) / 2;
            const double cosine = (down.kx * up.kx + down.ky * up.ky) / (down.length() * up.length());
            if (std::abs(downScale - upScale) <= kScaleAgreement * mean &&
                std::abs(cosine) <= std::sin(kSquareDegrees * kRadiansPerDegree))
                repeats.push_back({mean, down.amplitude + up.amplitude});
        }
    return repeats;
}

// The lattice's own repeat among those: the strongest. On pages of this kind
// the gutters' harmonics are all weaker than the lattice's own repeat in
// both diagonals, at every cell pair.
Repeat LatticeRepeat(const std::vector<Repeat>& repeats)
{
    Repeat strongest;
    for (const Repeat& r : repeats)
        if (r.strength > strongest.strength)
            strongest = r;
    return strongest;
}

// Whether two turns, each told within a quarter turn, agree.
bool SameTurn(double a, double b)
{
    return std::abs(std::remainder(a - b, 90.0)) <= kTurnAgreementDegrees;
}

// The strongest square pair of each ring searched (rings at resolutions from
// the highest down, kRingStep apart, so that each ring overlaps the next a
// little) that stands out kRepeatProminence or more; none at scales the
// image spans fewer than kLeastRepeats times.
std::vector<LatticeTurn> ProminentRings(const InkGrid& ink, const PatternImage& image)
{
    std::vector<LatticeTurn> rings;
    const double mostScale = std::min(image.widthPx(), image.heightPx()) * kPageFrequency / kLeastRepeats;
    for (double dpi = kMostScanDpi; dpi >= kLeastScanDpi * (1 - kTurnShare); dpi *= kRingStep) {
        if (dpi / kPageDpi * (1 - kTurnShare) > mostScale)
            continue;
        const LatticeTurn turn = FindLatticeTurn(ink, image.widthPx(), image.heightPx(), dpi / kPageDpi);
        if (turn.found && turn.prominence >= kRepeatProminence && turn.scale <= mostScale)
            rings.push_back(turn);
    }
    return rings;
}

// A ring's pair at `scale` (within kHarmonicAgreement) and `degrees`, or null.
const LatticeTurn* RingAt(const std::vector<LatticeTurn>& rings, double scale, double degrees)
{
    for (const LatticeTurn& ring : rings)
        if (std::abs(ring.scale - scale) <= kHarmonicAgreement * scale && SameTurn(ring.degrees, degrees))
            return &ring;
    return nullptr;
}

// The lattice's own repeat among the rings' pairs. The pair that stands
// furthest above its ring's typical amplitude is the lattice's own repeat or
// one of its harmonics: these stand where lower resolutions would (the
// second at half the resolution, the fourth at a quarter), and as the
// rings' typical amplitude falls with frequency they stand out more than the
// lattice's own. It is taken for the n-th harmonic, n up to kMostHarmonic,
// when a ring at n times its scale holds a pair at the same turn. Nothing
// is taken when the pair stands out less than kRingProminence.
Repeat OwnRepeat(const std::vector<LatticeTurn>& rings)
{
    if (rings.empty())
        return {};
    LatticeTurn own = *std::max_element(rings.begin(), rings.end(), [](const LatticeTurn& a, const LatticeTurn& b) {
        return a.prominence < b.prominence;
    });
    if (own.prominence < kRingProminence)
        return {};
    for (int n = kMostHarmonic; n >= 2; --n)
        if (const LatticeTurn* coarser = RingAt(rings, n * own.scale, own.degrees)) {
            own = *coarser;
            break;
        }
    return {own.scale, own.prominence};
}

// Whether the pair `found` is a harmonic of a coarser lattice: a ring at n
// times its scale, n up to kMostHarmonic and within the resolutions read,
// holds a pair standing out there at the same turn.
bool IsHarmonic(const InkGrid& ink, const PatternImage& image, const LatticeTurn& found)
{
    for (int n = 2; n <= kMostHarmonic && n * found.scale * kPageDpi <= kMostScanDpi * (1 + kTurnShare); ++n) {
        const LatticeTurn coarser = FindLatticeTurn(ink, image.widthPx(), image.heightPx(), n * found.scale);
        if (coarser.found && coarser.prominence >= kRepeatProminence &&
            std::abs(coarser.scale - n * found.scale) <= kHarmonicAgreement * coarser.scale &&
            SameTurn(coarser.degrees, found.degrees))
            return true;
    }
    return false;
}

// Whether the ring about `scale` (LatticeTurn.h) shows a lattice's own
// repeat there: a square pair within kScannerSlack of it that stands
// `least` times above the ring's median, and no harmonic of a coarser one.
bool StandsOut(const InkGrid& ink, const PatternImage& image, double scale, double least)
{
    const LatticeTurn turn = FindLatticeTurn(ink, image.widthPx(), image.heightPx(), scale);
    return turn.found && turn.prominence >= least && std::abs(turn.scale - scale) <= kScannerSlack * scale &&
           !IsHarmonic(ink, image, turn);
}

} // namespace

double NearestScannerDpi(double dpi)
{
    for (const double scanner : kScannerDpis)
        if (std::abs(dpi - scanner) <= kScannerSlack * scanner)
            return scanner;
    return dpi;
}

ScanResolution EstimateResolution(const PatternImage& image)
{
    ScanResolution resolution;
    const InkGrid ink = CountInk(image);
    if (ink.mean <= 0) {
        resolution.failure = {ReadFailureKind::BlankPage, "lattice: the page is blank"};
        return resolution;
    }
    resolution.failure = {ReadFailureKind::NoLattice, "lattice: no block lattice found at " +
                                                          std::to_string(static_cast<int>(kLeastScanDpi)) + " to " +
                                                          std::to_string(static_cast<int>(kMostScanDpi)) + " dpi"};
    // A scan at d dpi repeats at kPageFrequency x 600 / d along each axis.
    SearchGrid grid;
    grid.first = std::max(kPageFrequency * kPageDpi / kMostScanDpi * (1 - kTurnShare),
                          kLeastRepeats / std::min(image.widthPx(), image.heightPx()));
    const double last = kPageFrequency * kPageDpi / kLeastScanDpi * (1 + kTurnShare);
    grid.stepX = 0.5 / image.widthPx();
    grid.columns = static_cast<int>(std::ceil((last - grid.first) / grid.stepX)) + 1;
    grid.firstY = grid.first * (1 - kTurnShare);
    grid.stepY = 0.5 / image.heightPx();
    grid.rows = static_cast<int>(std::ceil((last * (1 + kTurnShare) - grid.firstY) / grid.stepY)) + 1;
    if (grid.first >= last)
        return resolution;

    std::vector<double> all;
    const std::array<Profile, 2> profiles = DiagonalProfiles(Windowed(ink), grid, all);
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2), all.end());
    const double level = all.empty() ? 0 : all[all.size() / 2];
    Repeat own = LatticeRepeat(
        AgreeingRepeats(StrongPeaks(grid, profiles[0], 1, level), StrongPeaks(grid, profiles[1], -1, level)));
    FrequencyEstimate refined = own.scale != 0 ? EstimateFromFrequencies(image, own.scale) : FrequencyEstimate{};
    // A page turned further than the diagonals reach finds no repeat there,
    // or one that the lattice fit does not confirm, or one at no scanner's
    // resolution (a 1200-dpi scan turned 23 degrees shows one near 535 dpi),
    // or one that its ring does not show as a lattice's own repeat (an A4
    // page at 300 dpi turned 17 degrees shows one near 209 dpi, sqrt 2 times
    // finer than its lattice): the rings are searched then, and what they find
    // taken when the lattice fit confirms it. What the diagonals found stands
    // otherwise (a phone's photograph, at no scanner's resolution and its
    // scale changing over the page, stands out less on the rings; so does a
    // letter's lattice among its lines of text).
    if (!refined.found || NearestScannerDpi(kPageDpi * own.scale) == kPageDpi * own.scale ||
        !StandsOut(ink, image, own.scale, kRepeatProminence)) {
        const Repeat turned = OwnRepeat(ProminentRings(ink, image));
        const FrequencyEstimate confirmed =
            turned.scale != 0 ? EstimateFromFrequencies(image, turned.scale) : FrequencyEstimate{};
        if (confirmed.found) {
            own = turned;
            refined = confirmed;
        }
    }
    if (own.scale == 0)
        return resolution;
    resolution.dpi = kPageDpi * (refined.found ? (refined.map.scaleX() + refined.map.scaleY()) / 2 : own.scale);
    resolution.found = true;
    resolution.failure = {};
    return resolution;
}

ScanResolution ConfirmResolution(const PatternImage& image, double statedDpi)
{
    ScanResolution resolution;
    if (!(statedDpi >= kLeastScanDpi && statedDpi <= kMostScanDpi))
        return resolution;
    const InkGrid ink = CountInk(image);
    if (ink.mean <= 0)
        return resolution;
    if (!StandsOut(ink, image, statedDpi / kPageDpi, kRingProminence))
        return resolution;
    const FrequencyEstimate refined = EstimateFromFrequencies(image, statedDpi / kPageDpi);
    if (!refined.found)
        return resolution;
    resolution.dpi = kPageDpi * (refined.map.scaleX() + refined.map.scaleY()) / 2;
    resolution.found = true;
    return resolution;
}

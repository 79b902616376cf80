#include "tools/limscan/lattice/PageLattice.h"

#include "patternformat/BlockGeometry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Period of the block lattice along u = x + y and along v = x - y, pixels.
constexpr int kPeriod = kLatticePeriodPx;
// Module rows and columns of a block are counted over the inner part of each
// diamond, |du| <= 5, so neighbouring rows do not blur together.
constexpr int kInnerReach = kDiamondRadius - 1;
// Rows counted: one in this many.
constexpr std::int32_t kRowStep = 5;
// Residues are kept a byte each.
static_assert(kPeriod <= 256 && kTilePeriod <= 256, "a residue fits a byte");
// A byte's value leaves the high 24 bits of an unsigned clear.
constexpr int kBitsAboveByte = 24;

using Profile = std::array<double, kPeriod>;

int Wrap(long long value, int period)
{
    const int r = static_cast<int>(value % period);
    return r < 0 ? r + period : r;
}

// How many module diamonds of one block cover each u (or v) residue, the
// block's origin at 0; mean removed, so a flat profile scores 0.
void BlockTemplates(Profile& u, Profile& v)
{
    u.fill(0);
    v.fill(0);
    auto add = [&](BlockOffset o) {
        for (int d = -kInnerReach; d <= kInnerReach; ++d) {
            u[static_cast<std::size_t>(Wrap(kModulePitchPx * (o.tx + o.ty) + d, kPeriod))] += 1;
            v[static_cast<std::size_t>(Wrap(kModulePitchPx * (o.tx - o.ty) + d, kPeriod))] += 1;
        }
    };
    ForEachCellPosition(add);
    for (Profile* p : {&u, &v}) {
        double mean = 0;
        for (double value : *p)
            mean += value;
        mean /= kPeriod;
        for (double& value : *p)
            value -= mean;
    }
}

// The residue s at which the observed profile best matches the template shifted by s.
int BestShift(const Profile& observed, const Profile& blockTemplate)
{
    int best = 0;
    double bestScore = -1e300;
    for (int s = 0; s < kPeriod; ++s) {
        double score = 0;
        for (int k = 0; k < kPeriod; ++k)
            score += observed[static_cast<std::size_t>(k)] *
                     blockTemplate[static_cast<std::size_t>(Wrap(k - s, kPeriod))];
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// Ink at the residues no module diamond of the block covers (its gutters),
// the block at `shift`, against the ink those residues would hold were it
// spread evenly.
double GutterInk(const Profile& observed, const Profile& blockTemplate, int shift)
{
    const double lowest = *std::min_element(blockTemplate.begin(), blockTemplate.end());
    double total = 0, inGutters = 0;
    int gutters = 0;
    for (int k = 0; k < kPeriod; ++k) {
        total += observed[static_cast<std::size_t>(k)];
        if (blockTemplate[static_cast<std::size_t>(Wrap(k - shift, kPeriod))] <= lowest) {
            inGutters += observed[static_cast<std::size_t>(k)];
            ++gutters;
        }
    }
    return total > 0 && gutters > 0 ? (inGutters / total) / (static_cast<double>(gutters) / kPeriod) : 1;
}

} // namespace

PageSurvey SurveyPage(const PatternImage& image)
{
    PageSurvey survey;
    // Counted as integers, with every residue looked up instead of divided out.
    std::array<long long, kPeriod> countU{};
    std::array<long long, kPeriod> countV{};
    std::vector<std::uint8_t> columnResidue(static_cast<std::size_t>(image.widthPx()));   // x mod 228
    std::vector<std::uint8_t> columnTile(static_cast<std::size_t>(image.widthPx()));      // x mod 24
    for (std::int32_t x = 0; x < image.widthPx(); ++x) {
        columnResidue[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x % kPeriod);
        columnTile[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x % kTilePeriod);
    }
    // Every fifth row is plenty for the counts; 5 is prime to 24 and to 228,
    // so every row residue still gets its share.
    for (std::int32_t y = 0; y < image.heightPx(); y += kRowStep) {
        const std::uint8_t* row = image.row(y);
        const int rowResidue = y % kPeriod;
        long long* tileRow = survey.tileCounts.data() + (y % kTilePeriod) * kTilePeriod;
        for (std::size_t byte = 0; byte < image.rowBytes(); ++byte) {
            unsigned black = ~row[byte] & 0xFFu;
            while (black != 0) {
                const int bit = __builtin_clz(black) - kBitsAboveByte;   // leftmost black pixel of the byte
                black &= ~(0x80u >> bit);
                const std::size_t x = byte * 8 + static_cast<std::size_t>(bit);
                if (x >= columnResidue.size())
                    break;
                int u = columnResidue[x] + rowResidue;
                if (u >= kPeriod)
                    u -= kPeriod;
                int v = columnResidue[x] - rowResidue;
                if (v < 0)
                    v += kPeriod;
                ++countU[static_cast<std::size_t>(u)];
                ++countV[static_cast<std::size_t>(v)];
                ++tileRow[columnTile[x]];
                ++survey.blackPixels;
            }
        }
    }
    Profile observedU;
    Profile observedV;
    for (std::size_t k = 0; k < kPeriod; ++k) {
        observedU[k] = static_cast<double>(countU[k]);
        observedV[k] = static_cast<double>(countV[k]);
    }
    if (survey.blackPixels == 0)
        return survey;

    Profile templateU;
    Profile templateV;
    BlockTemplates(templateU, templateV);
    // Origin of some block in the image: ox + oy = su, ox - oy = sv (mod 228).
    const int su = BestShift(observedU, templateU);
    const int sv = BestShift(observedV, templateV);
    survey.gutterInk = std::max(GutterInk(observedU, templateU, su), GutterInk(observedV, templateV, sv));
    // The page origin moves every block by the same (px, py).
    const int a = Wrap(su - kOriginResidue, kPeriod);   // px + py
    const int b = Wrap(sv - kOriginResidue, kPeriod);   // px - py
    // px + py and px - py have the same parity; when the two estimates do not,
    // both neighbours are candidates.
    if ((a + b) % 2 == 0) {
        survey.roughOrigins.push_back({(a + b) / 2, (a - b) / 2});
    } else {
        survey.roughOrigins.push_back({(a + b + 1) / 2, (a - b - 1) / 2});
        survey.roughOrigins.push_back({(a + b - 1) / 2, (a - b + 1) / 2});
    }
    return survey;
}

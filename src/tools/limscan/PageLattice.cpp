#include "tools/limscan/PageLattice.h"

#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"

#include <utility>

namespace {

// Period of the block lattice along u = x + y and along v = x - y, pixels.
constexpr int kPeriod = 228;
// In page coordinates every block origin has ox + oy and ox - oy congruent to
// 114 modulo the period.
constexpr int kOriginResidue = 114;
// Module rows and columns of a block are counted over the inner part of each
// diamond, |du| <= 5, so neighbouring rows do not blur together.
constexpr int kInnerReach = 5;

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
            u[static_cast<std::size_t>(Wrap(3 * (o.tx + o.ty) + d, kPeriod))] += 1;
            v[static_cast<std::size_t>(Wrap(3 * (o.tx - o.ty) + d, kPeriod))] += 1;
        }
    };
    for (const BlockOffset& o : kModuleOffsets)
        add(o);
    for (std::size_t i = 0; i < 76; ++i)
        add(kFrameOffsets[i]);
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

} // namespace

PageSurvey SurveyPage(const PatternImage& image)
{
    PageSurvey survey;
    Profile observedU{};
    Profile observedV{};
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        const std::uint8_t* row = image.row(y);
        for (std::size_t byte = 0; byte < image.rowBytes(); ++byte) {
            unsigned black = ~row[byte] & 0xFFu;
            while (black != 0) {
                const int bit = __builtin_clz(black) - 24;   // leftmost black pixel of the byte
                black &= ~(0x80u >> bit);
                const auto x = static_cast<std::int32_t>(byte * 8 + static_cast<std::size_t>(bit));
                if (x >= image.widthPx())
                    break;
                observedU[static_cast<std::size_t>(Wrap(static_cast<long long>(x) + y, kPeriod))] += 1;
                observedV[static_cast<std::size_t>(Wrap(static_cast<long long>(x) - y, kPeriod))] += 1;
                ++survey.tileCounts[static_cast<std::size_t>((y % kTilePeriod) * kTilePeriod + x % kTilePeriod)];
                ++survey.blackPixels;
            }
        }
    }
    if (survey.blackPixels == 0)
        return survey;

    Profile templateU;
    Profile templateV;
    BlockTemplates(templateU, templateV);
    // Origin of some block in the image: ox + oy = su, ox - oy = sv (mod 228).
    const int su = BestShift(observedU, templateU);
    const int sv = BestShift(observedV, templateV);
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

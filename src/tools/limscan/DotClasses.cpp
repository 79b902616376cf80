#include "tools/limscan/DotClasses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kReach = kDiamondRadius - 1;
constexpr int kCentreReach = 2;
// Up to 11 pixels of a diamond row and one on either side.
constexpr int kMaxRowBits = 2 * kReach + 3;
// A module with at most this share of the typical module's ink is blank.
constexpr double kBlankShare = 0.2;
// The histogram of centre shares.
constexpr int kBins = 20;
// Two kinds of dots are taken as seen when the mean centre shares of the two
// sides differ by this much and each side holds this share of the modules.
constexpr double kKindsApart = 0.35;
constexpr double kLeastShare = 0.04;

int BitCount(std::uint32_t v)
{
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// `count` pixels of row y from column x0, the leftmost in the highest bit;
// white (0) outside the image.
std::uint32_t RowBits(const PatternImage& image, std::int32_t y, std::int32_t x0, int count)
{
    if (y < 0 || y >= image.heightPx())
        return 0;
    if (x0 < 0 || x0 + count > image.widthPx()) {
        std::uint32_t bits = 0;
        for (int i = 0; i < count; ++i)
            bits = bits << 1 | static_cast<std::uint32_t>(x0 + i >= 0 && x0 + i < image.widthPx() &&
                                                          image.isBlack(x0 + i, y));
        return bits;
    }
    const std::uint8_t* row = image.row(y);
    const std::size_t byte = static_cast<std::size_t>(x0) >> 3;
    std::uint32_t window = 0;
    if (byte + 4 <= image.rowBytes()) {
        std::memcpy(&window, row + byte, 4);
        window = __builtin_bswap32(window);
    } else {
        for (std::size_t i = 0; i < 4; ++i)
            window = window << 8 | (byte + i < image.rowBytes() ? row[byte + i] : 0xFFu);
    }
    window = ~window;   // black pixels are 0 bits in the image
    const unsigned shift = 32u - static_cast<unsigned>(x0 & 7) - static_cast<unsigned>(count);
    return (window >> shift) & ((1u << count) - 1);
}

// Otsu's level over a histogram: the bin that starts the upper class.
int OtsuLevel(const std::array<long long, kBins>& histogram)
{
    long long total = 0;
    double sum = 0;
    for (int i = 0; i < kBins; ++i) {
        total += histogram[static_cast<std::size_t>(i)];
        sum += static_cast<double>(i) * static_cast<double>(histogram[static_cast<std::size_t>(i)]);
    }
    long long lower = 0;
    double lowerSum = 0;
    double bestSpread = -1;
    int best = 1;
    for (int i = 1; i < kBins; ++i) {
        lower += histogram[static_cast<std::size_t>(i - 1)];
        lowerSum += static_cast<double>(i - 1) * static_cast<double>(histogram[static_cast<std::size_t>(i - 1)]);
        const long long upper = total - lower;
        if (lower == 0 || upper == 0)
            continue;
        const double meanLower = lowerSum / static_cast<double>(lower);
        const double meanUpper = (sum - lowerSum) / static_cast<double>(upper);
        const double spread =
            static_cast<double>(lower) * static_cast<double>(upper) * (meanUpper - meanLower) * (meanUpper - meanLower);
        if (spread > bestSpread) {
            bestSpread = spread;
            best = i;
        }
    }
    return best;
}

// The bin of a module's share of ink near its centre.
int ShareBin(const ModuleInk& ink)
{
    const int bin = ink.centre * kBins / ink.mass;
    return std::clamp(bin, 0, kBins - 1);
}

} // namespace

ModuleInk MeasureModule(const PatternImage& image, std::int32_t x, std::int32_t y)
{
    // Each row from one pixel left of the diamond's widest row to one pixel right of it.
    const std::int32_t left = x - kReach - 1;
    ModuleInk ink;
    for (int dy = -kReach; dy <= kReach; ++dy) {
        const std::uint32_t row = RowBits(image, y + dy, left, kMaxRowBits);
        const int reach = kReach - std::abs(dy);
        // The diamond's pixels of this row, bits 1 .. kMaxRowBits - 2 centred.
        const std::uint32_t inner = ((1u << (2 * reach + 1)) - 1) << (kReach - reach + 1);
        ink.mass += BitCount(row & inner);
        const int centreReach = kCentreReach - std::abs(dy);
        if (centreReach >= 0)
            ink.centre += BitCount(row & (((1u << (2 * centreReach + 1)) - 1) << (kReach - centreReach + 1)));
    }
    return ink;
}

bool LearnDotClasses(const std::vector<ModuleInk>& sample, DotClasses& classes)
{
    std::vector<int> masses;
    for (const ModuleInk& ink : sample)
        if (ink.mass > 0)
            masses.push_back(ink.mass);
    if (masses.empty())
        return false;
    std::nth_element(masses.begin(), masses.begin() + static_cast<std::ptrdiff_t>(masses.size() / 2), masses.end());
    const int typical = masses[masses.size() / 2];
    classes.blankMass = std::max(1, static_cast<int>(kBlankShare * typical));

    std::array<long long, kBins> histogram{};
    long long inked = 0;
    for (const ModuleInk& ink : sample)
        if (ink.mass > classes.blankMass) {
            ++histogram[static_cast<std::size_t>(ShareBin(ink))];
            ++inked;
        }
    if (inked == 0)
        return false;
    const int level = OtsuLevel(histogram);
    long long lower = 0, upper = 0;
    double lowerSum = 0, upperSum = 0;
    for (int i = 0; i < kBins; ++i) {
        const auto n = histogram[static_cast<std::size_t>(i)];
        (i < level ? lower : upper) += n;
        (i < level ? lowerSum : upperSum) += static_cast<double>(i) * static_cast<double>(n);
    }
    classes.centreShare = static_cast<double>(level) / kBins;
    classes.twoKinds = lower > 0 && upper > 0 &&
                       static_cast<double>(std::min(lower, upper)) >= kLeastShare * static_cast<double>(inked) &&
                       (upperSum / static_cast<double>(upper) - lowerSum / static_cast<double>(lower)) / kBins >=
                           kKindsApart;
    return true;
}

ModuleClass Classify(const DotClasses& classes, const ModuleInk& ink)
{
    if (ink.mass <= classes.blankMass)
        return ModuleClass::Blank;
    if (!classes.twoKinds)
        return ModuleClass::Background;
    return static_cast<double>(ink.centre) >= classes.centreShare * ink.mass ? ModuleClass::Background
                                                                              : ModuleClass::Word;
}

// Grey scans cut to toner and paper: pages drawn in light (reflectance) and
// encoded with the sRGB curve, as a scanner delivers them, under the lighting
// and toner that real captures have.
#include "tools/imagefile/GreyCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The sRGB sample of a reflectance.
std::uint8_t Encode(double reflectance)
{
    const double v = reflectance <= 0.0031308 ? 12.92 * reflectance : 1.055 * std::pow(reflectance, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

constexpr std::int32_t kSide = 192;

// A page of dots: a 3 x 3 cluster every 12 pixels, and a single dot at a
// fixed place between them, of the given share of toner.
bool InCluster(std::int32_t x, std::int32_t y)
{
    return x % 12 < 3 && y % 12 < 3;
}
bool AtSingleDot(std::int32_t x, std::int32_t y)
{
    return x % 12 == 7 && y % 12 == 7;
}

// Light falling on the page: 1 everywhere, or a corner lit half as much.
using Lighting = std::function<double(std::int32_t, std::int32_t)>;
double EvenLight(std::int32_t, std::int32_t)
{
    return 1;
}
double DimCorner(std::int32_t x, std::int32_t y)
{
    return 1 - 0.5 * (x + y) / (2.0 * kSide);
}

struct Print {
    double paper = 0.85;
    double toner = 0.05;
    double singleDotCover = 0.7;     // share of its pixel a single dot covers after the scanner's blur
    Lighting light = EvenLight;
    std::int32_t blackFrom = kSide;  // columns from here on are solid toner
};

GreyImage Scan(const Print& print)
{
    GreyImage grey;
    grey.widthPx = grey.heightPx = kSide;
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t x = 0; x < kSide; ++x) {
            double cover = InCluster(x, y) || x >= print.blackFrom ? 1 : AtSingleDot(x, y) ? print.singleDotCover : 0;
            const double reflectance = print.paper - (print.paper - print.toner) * cover;
            grey.pixels.push_back(Encode(reflectance * print.light(x, y)));
        }
    return grey;
}

// Pixels that read otherwise than the print has them: toner where `dot` says.
std::string Misread(const PatternImage& page, const std::function<bool(std::int32_t, std::int32_t)>& dot)
{
    int wrong = 0;
    std::string first;
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t x = 0; x < kSide; ++x)
            if (page.isBlack(x, y) != dot(x, y) && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels, first at " + first;
}

TEST(GreyCut, TonerReadsAsTonerWhateverTheCaptureDoesToItsLevels)
{
    // Columns: name, the print as scanned, whether its single dots read as toner.
    struct Case {
        const char* name;
        Print print;
        bool singleDots;
    };
    const std::vector<Case> cases = {
        // A dot covering 70 % of its pixel reflects 0.29, sRGB sample 146:
        // above half of full scale, yet mostly toner.
        {"office scan", {}, true},
        {"dot covering 30 % of its pixel", {0.85, 0.05, 0.3}, false},
        {"faint toner of 25 % reflectance", {0.85, 0.25}, true},
        {"a grey copy: paper 0.6, toner 0.2", {0.6, 0.2}, true},
        {"a corner lit half as much", {0.85, 0.05, 0.7, DimCorner}, true},
        {"a black area over the right half", {0.85, 0.05, 0.7, EvenLight, kSide / 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TonerCoverage coverage;
        const PatternImage page = CutGreyPage("PNG", Scan(c.print), &coverage);
        EXPECT_EQ(Misread(page,
                          [&](std::int32_t x, std::int32_t y) {
                              return InCluster(x, y) || x >= c.print.blackFrom || (c.singleDots && AtSingleDot(x, y));
                          }),
                  "");
        // The coverage of a cluster, of paper and of a single dot, on a
        // well-lit part of the page: what the print put there.
        ASSERT_EQ(coverage.widthPx, kSide);
        ASSERT_EQ(coverage.heightPx, kSide);
        EXPECT_NEAR(coverage.at(13, 13), 255, 8);
        EXPECT_NEAR(coverage.at(10, 10), 0, 8);
        EXPECT_NEAR(coverage.at(7, 7), 255 * c.print.singleDotCover, 13);
    }
}

TEST(GreyCut, APageWithoutPrintStaysPaper)
{
    // Paper with its texture and the scanner's noise, 2 % either way.
    GreyImage grey;
    grey.widthPx = grey.heightPx = kSide;
    for (std::int32_t i = 0; i < kSide * kSide; ++i)
        grey.pixels.push_back(Encode(0.85 + 0.02 * std::sin(i * 0.7)));
    TonerCoverage coverage;
    coverage.shares.assign(4, 255);
    const PatternImage page = CutGreyPage("PNG", grey, &coverage);
    EXPECT_EQ(Misread(page, [](std::int32_t, std::int32_t) { return false; }), "");
    // No print to measure: no coverage either.
    EXPECT_TRUE(coverage.empty());
}

} // namespace

// Telling a scan's resolution from its block lattice: pages sampled in
// process at resolutions across the range, the lattice's harmonics not taken
// for it, and images with no lattice.
#include "tools/limscan/PageFixture.h"

#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/lattice/ScanResolution.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using namespace limscan_test;

// The page as a scanner at `factor` times 600 dpi would see it in black and
// white: a pixel is black when any page pixel under it is.
PatternImage Sampled(const PatternImage& page, double factor)
{
    const auto width = static_cast<std::int32_t>(std::lround(page.widthPx() * factor));
    const auto height = static_cast<std::int32_t>(std::lround(page.heightPx() * factor));
    PatternImage image(width, height);
    auto first = [factor](std::int32_t i) { return static_cast<std::int32_t>(std::floor(i / factor)); };
    auto last = [factor](std::int32_t i, std::int32_t size) {
        return std::min(size - 1, static_cast<std::int32_t>(std::ceil((i + 1) / factor)) - 1);
    };
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            bool black = false;
            for (std::int32_t py = first(y); py <= last(y, page.heightPx()) && !black; ++py)
                for (std::int32_t px = first(x); px <= last(x, page.widthPx()) && !black; ++px)
                    black = page.isBlack(px, py);
            image.setBlack(x, y, black);
        }
    return image;
}

// The page turned clockwise by `degrees` on the glass of a scanner at
// `factor` times 600 dpi, in black and white: a pixel is black when any of
// four points across it falls on a black page pixel.
PatternImage TurnedAndSampled(const PatternImage& page, double factor, double degrees)
{
    const double radians = degrees * 3.141592653589793 / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const double w = page.widthPx() * factor, h = page.heightPx() * factor;
    const double width = std::abs(w * c) + std::abs(h * s), height = std::abs(w * s) + std::abs(h * c);
    PatternImage image(static_cast<std::int32_t>(std::ceil(width)), static_cast<std::int32_t>(std::ceil(height)));
    for (std::int32_t y = 0; y < image.heightPx(); ++y)
        for (std::int32_t x = 0; x < image.widthPx(); ++x) {
            bool black = false;
            for (const double dy : {0.25, 0.75})
                for (const double dx : {0.25, 0.75}) {
                    // Back from the image's centre to the page's, turned the other way.
                    const double ix = x + dx - width / 2, iy = y + dy - height / 2;
                    const double px = (c * ix + s * iy) / factor + page.widthPx() / 2.0;
                    const double py = (-s * ix + c * iy) / factor + page.heightPx() / 2.0;
                    const auto pxi = static_cast<std::int32_t>(std::floor(px));
                    const auto pyi = static_cast<std::int32_t>(std::floor(py));
                    black = black || (pxi >= 0 && pyi >= 0 && pxi < page.widthPx() && pyi < page.heightPx() &&
                                      page.isBlack(pxi, pyi));
                }
            image.setBlack(x, y, black);
        }
    return image;
}

TEST_F(PageFixture, ResolutionOfSampledPages)
{
    // Upright pages at 200 to 1200 dpi, dark and light cells. At 600 dpi the
    // second harmonic of the lattice stands where a 300-dpi page's lattice
    // would, and at 1200 dpi the second to sixth stand in the range.
    const struct {
        std::int32_t model, dark;
        double dpi;
    } cases[] = {
        {12, 1, 200}, {3, 0, 240}, {12, 1, 300}, {1, 0, 400}, {7, 1, 600}, {12, 0, 800}, {5, 1, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, model " << c.model << " dark " << c.dark);
        const PatternImage page = Render(c.model, c.dark, "Resolution", "SN1", "", 2400, 3000);
        const ScanResolution resolution = EstimateResolution(Sampled(page, c.dpi / 600));
        ASSERT_TRUE(resolution.found) << resolution.failure;
        EXPECT_NEAR(resolution.dpi, c.dpi, 0.005 * c.dpi);
    }
}

TEST_F(PageFixture, ResolutionOfTurnedPages)
{
    // Turned further than the lattice is looked for near upright. A turned
    // 1200-dpi page's second to sixth harmonics stand out more, against the
    // typical amplitude about them, than its own repeat; at 300 dpi the word's
    // letters repeat where an 800-dpi lattice would, and on a whole A4 page
    // turned 17 degrees the diagonals find a repeat near 209 dpi.
    const struct {
        std::int32_t model, dark;
        double dpi, degrees;
        std::int32_t widthPx, heightPx;
    } cases[] = {
        {12, 1, 200, -31, 1800, 2100}, {0, 0, 300, 17, 1800, 2100},  {5, 1, 400, 23, 1800, 2100},
        {12, 0, 1200, 23, 1800, 2100}, {3, 1, 800, -38, 1800, 2100}, {12, 1, 300, 17, kA4Width, kA4Height},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi turned " << c.degrees << ", model " << c.model << " dark "
                                        << c.dark << ", " << c.widthPx << " x " << c.heightPx);
        const PatternImage page = Render(c.model, c.dark, "Resolution", "SN1", "", c.widthPx, c.heightPx);
        const ScanResolution resolution = EstimateResolution(TurnedAndSampled(page, c.dpi / 600, c.degrees));
        ASSERT_TRUE(resolution.found) << resolution.failure;
        EXPECT_NEAR(resolution.dpi, c.dpi, 0.01 * c.dpi);
    }
}

TEST_F(PageFixture, TheResolutionAFileStatesIsTakenWhereTheLatticeIsThere)
{
    const PatternImage page = Render(0, 0, "Stated", "SN2", "", kScanPageWidth, kScanPageHeight);
    const PatternImage scan = Sampled(page, 0.5);
    const PatternImage fine = Sampled(Render(12, 1, "Stated", "SN2", "", 1800, 2100), 2);
    // Stated rightly, or near enough for the fit; stated wrongly (another
    // resolution, one where the lattice's harmonics stand, a phone's 72 dpi,
    // nothing at all): not taken.
    const struct {
        const PatternImage& image;
        double stated;
        bool found;
        double dpi;
    } cases[] = {
        {scan, 300, true, 300}, {scan, 310, true, 300}, {scan, 400, false, 0}, {scan, 200, false, 0},
        {scan, 72, false, 0},   {scan, 0, false, 0},    {fine, 1200, true, 1200}, {fine, 300, false, 0},
        {fine, 400, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stated << " dpi stated for a " << (&c.image == &scan ? 300 : 1200)
                                        << "-dpi scan");
        const ScanResolution resolution = ConfirmResolution(c.image, c.stated);
        EXPECT_EQ(resolution.found, c.found);
        if (c.found) {
            EXPECT_NEAR(resolution.dpi, c.dpi, 0.005 * c.dpi);
        }
    }
    // A wrong statement costs the read nothing: the lattice gives the resolution.
    PageDetails wrong;
    wrong.statedDpi = 400;
    const TrackingRead read = ReadTracking(scan, {CatalogueCellPair(0, 0)}, nullptr, &wrong);
    ExpectRecord(read, "Stated", "SN2", "");
    EXPECT_EQ(read.dpi, 300);
}

TEST(ScanResolution, ImagesWithoutALattice)
{
    const ScanResolution blank = EstimateResolution(PatternImage(1200, 1500));
    EXPECT_EQ(blank.failure.kind, ReadFailureKind::BlankPage);
    EXPECT_EQ(blank.failure.text, "lattice: the page is blank");

    // Dots at random, sparse and dense.
    for (const unsigned percent : {3u, 30u}) {
        SCOPED_TRACE(percent);
        PatternImage noise(1200, 1500);
        std::uint32_t state = 2024 + percent;
        for (std::int32_t y = 0; y < noise.heightPx(); ++y)
            for (std::int32_t x = 0; x < noise.widthPx(); ++x) {
                state = state * 1664525u + 1013904223u;
                noise.setBlack(x, y, (state >> 16) % 100 < percent);
            }
        const ScanResolution resolution = EstimateResolution(noise);
        EXPECT_FALSE(resolution.found) << resolution.dpi;
        EXPECT_EQ(resolution.failure.kind, ReadFailureKind::NoLattice);
        EXPECT_EQ(resolution.failure.text, "lattice: no block lattice found at 200 to 1200 dpi");
    }

    // Lines along one diagonal only, every 114 pixels: a repeat a 300-dpi
    // lattice would have, but no lattice.
    PatternImage lines(1200, 1500);
    for (std::int32_t y = 0; y < lines.heightPx(); ++y)
        for (std::int32_t x = 0; x < lines.widthPx(); ++x)
            lines.setBlack(x, y, (x + y) % 114 < 40 && (x * 7 + y * 3) % 5 == 0);
    const ScanResolution oneWay = EstimateResolution(lines);
    EXPECT_FALSE(oneWay.found);
    EXPECT_EQ(oneWay.failure.kind, ReadFailureKind::NoLattice);
}

TEST(ScanResolution, NearestScannerResolution)
{
    // A page printed or copied a few percent small or large still scans at
    // the scanner's resolution; one far from every scanner's keeps its own.
    const struct {
        double seen, taken;
    } cases[] = {{291, 300}, {315, 300}, {1160, 1200}, {606, 600}, {350, 350}, {515, 515}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestScannerDpi(c.seen), c.taken) << c.seen;
}

} // namespace

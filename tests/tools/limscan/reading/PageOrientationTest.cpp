// Pages however they lie on the scanner: turned a quarter, a half or three
// quarters, mirrored, each with a scan's small turn on top, made by
// ImageMagick (independently of the reader's own turning), and the simulated
// photocopy the same; every one reads the whole record and says how it lay.
#include "tools/limscan/PageFixture.h"

#include "support/RunProgram.h"
#include "tools/imagefile/PageImage.h"
#include "tools/imagefile/PngFile.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/PageOrientation.h"
#include "tools/limscan/reading/TrackingReader.h"
#include "tools/limview/Photocopy.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace limscan_test;

constexpr char kTracking[] = "Turned 0042";
constexpr char kSerial[] = "SN9090";
constexpr char kExtra[] = "Orientation";
// The small turn a scan adds to the page's orientation, clockwise.
constexpr double kSmallTurn = 1.5;

std::string ConvertProgram()
{
    return access("/usr/bin/convert-im6.q16", X_OK) == 0 ? "/usr/bin/convert-im6.q16" : "convert";
}

class PageOrientationFixture : public PageFixture {
protected:
    // The page laid on the scanner: mirrored (left and right swapped) first
    // when asked, then turned clockwise by quarters and the small turn, and
    // thresholded as a scanner's one-bit output.
    PatternImage LaidDown(const PatternImage& page, PageOrientation orientation, double smallTurn = kSmallTurn)
    {
        WriteMonoPng(dir.file("page.png"), page);
        std::vector<std::string> arguments{ConvertProgram(), "-limit", "memory", "2GiB", "-limit", "map", "4GiB",
                                           dir.file("page.png"), "-background", "white"};
        if (orientation.mirrored)
            arguments.push_back("-flop");
        arguments.insert(arguments.end(), {"-rotate", std::to_string(90 * orientation.quarterTurns + smallTurn),
                                           "-threshold", "50%", dir.file("scan.png")});
        const ProgramResult result = RunProgram(arguments, {{"MAGICK_CONFIGURE_PATH", MAGICK_POLICY_DIR}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return ReadPageImage(dir.file("scan.png"));
    }

    void ExpectEveryOrientationReads(const PatternImage& page, bool copy)
    {
        const std::vector<CellPair> everyPair = AllCatalogueCellPairs();
        for (const PageOrientation& orientation : Orientations()) {
            SCOPED_TRACE(testing::Message() << orientation.quarterTurns << " quarter turns"
                                            << (orientation.mirrored ? ", mirrored" : ""));
            const TrackingRead read = ReadTracking(LaidDown(page, orientation), everyPair);
            ExpectRecord(read, kTracking, kSerial, kExtra);
            EXPECT_EQ(read.orientation.quarterTurns, orientation.quarterTurns);
            EXPECT_EQ(read.orientation.mirrored, orientation.mirrored);
            double expected = 90.0 * orientation.quarterTurns + kSmallTurn;
            if (expected > 180)
                expected -= 360;
            EXPECT_NEAR(read.rotationDegrees, expected, 0.2);
            // A scan of an original may lose its single dots too; a copy has none.
            if (copy) {
                EXPECT_TRUE(read.copy);
            }
        }
    }
};

TEST_F(PageOrientationFixture, APortraitPageReadsHoweverItLies)
{
    ExpectEveryOrientationReads(Render(12, 1, kTracking, kSerial, kExtra, 2400, 3000), false);
}

TEST_F(PageOrientationFixture, AnA4PageReadsHoweverItLies)
{
    ExpectEveryOrientationReads(Render(12, 1, kTracking, kSerial, kExtra, 4960, 7016), false);
}

TEST_F(PageOrientationFixture, ALandscapePageReadsHoweverItLies)
{
    ExpectEveryOrientationReads(Render(12, 1, kTracking, kSerial, kExtra, 3000, 2400), false);
}

TEST_F(PageOrientationFixture, APageInTheCornerOfALargerImageReadsMirroredAndTurned)
{
    // Every way after the first is looked at on a window of the image before
    // the whole image is read so: the window has to lie on the page, here in
    // the top left corner, not on the image's blank middle.
    const PageOrientation orientation{1, true};
    const PatternImage laid = LaidDown(Render(12, 1, kTracking, kSerial, kExtra, 2400, 3000), orientation, 1);
    PatternImage image(6000, 6000);
    for (std::int32_t y = 0; y < laid.heightPx(); ++y)
        for (std::int32_t x = 0; x < laid.widthPx(); ++x)
            image.setBlack(x, y, laid.isBlack(x, y));
    const TrackingRead read = ReadTracking(image, AllCatalogueCellPairs());
    ExpectRecord(read, kTracking, kSerial, kExtra);
    EXPECT_EQ(read.orientation.quarterTurns, orientation.quarterTurns);
    EXPECT_EQ(read.orientation.mirrored, orientation.mirrored);
}

TEST_F(PageOrientationFixture, APhotocopyReadsHoweverItLies)
{
    ExpectEveryOrientationReads(SimulatePhotocopy(Render(1, 0, kTracking, kSerial, kExtra, 2400, 3000)), true);
}

TEST(PageOrientation, PointBeforeTurnUndoesTurnUpright)
{
    // One black pixel in a small image that is not square: turned upright in
    // every orientation, the pixel found there leads back to where it was.
    constexpr std::int32_t kWidth = 7, kHeight = 4;
    for (const PageOrientation& orientation : Orientations())
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                SCOPED_TRACE(testing::Message() << orientation.quarterTurns << " quarter turns"
                                                << (orientation.mirrored ? ", mirrored" : "") << ", (" << x << ", "
                                                << y << ")");
                PatternImage image(kWidth, kHeight);
                image.setBlack(x, y, true);
                const PatternImage upright = TurnUpright(image, orientation);
                std::vector<PagePhase> black;
                for (std::int32_t v = 0; v < upright.heightPx(); ++v)
                    for (std::int32_t u = 0; u < upright.widthPx(); ++u)
                        if (upright.isBlack(u, v))
                            black.push_back({u, v});
                ASSERT_EQ(black.size(), 1u);
                const PagePhase back = PointBeforeTurn(black[0], orientation, kWidth, kHeight);
                EXPECT_EQ(back.x, x);
                EXPECT_EQ(back.y, y);
            }
}

} // namespace

namespace {

TEST(PageOrientation, CoverageTurnsAsItsPageTurns)
{
    // A page and its coverage, both carrying one pattern of pixels, turned
    // upright every way: the coverage's full pixels are the page's black ones.
    constexpr std::int32_t kWidth = 9, kHeight = 5;
    PatternImage image(kWidth, kHeight);
    TonerCoverage coverage;
    coverage.widthPx = kWidth;
    coverage.heightPx = kHeight;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const bool black = (x * 3 + y * 5) % 7 < 2;
            image.setBlack(x, y, black);
            coverage.shares.push_back(black ? 255 : 0);
        }
    for (const PageOrientation& orientation : Orientations()) {
        SCOPED_TRACE(testing::Message() << orientation.quarterTurns << " quarter turns"
                                        << (orientation.mirrored ? ", mirrored" : ""));
        const PatternImage upright = TurnUpright(image, orientation);
        const TonerCoverage turned = TurnUpright(coverage, orientation);
        ASSERT_EQ(turned.widthPx, upright.widthPx());
        ASSERT_EQ(turned.heightPx, upright.heightPx());
        for (std::int32_t y = 0; y < upright.heightPx(); ++y)
            for (std::int32_t x = 0; x < upright.widthPx(); ++x)
                EXPECT_EQ(turned.at(x, y) == 255, upright.isBlack(x, y)) << "(" << x << ", " << y << ")";
    }
}

} // namespace

// Pages that lie in the image other than flat and square on a scanner's
// glass, made by ImageMagick from generated pages (independently of the
// reader's own geometry): turned to any angle, photographed at a slant with a
// phone's camera, folded so that its two halves lie at slightly different
// turns. Each is grey and blurred a little, thresholded by the reader itself,
// and must give the whole record and tell how the page lay.
#include "tools/MagickConvert.h"
#include "tools/limscan/PageFixture.h"

#include "patternformat/PageGeometry.h"
#include "tools/imagefile/PageImage.h"
#include "tools/imagefile/PngFile.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace limscan_test;

constexpr char kTracking[] = "Geometry 0042";
constexpr char kSerial[] = "SN4711";
constexpr char kExtra[] = "Any angle";

// One page of the table: how it is made and what the read must report.
struct GeometryCase {
    const char* name;
    std::int32_t model, dark;
    std::int32_t widthPx, heightPx;   // the page as generated, at 600 dpi
    std::vector<std::string> operations;
    // The turn the read must report (clockwise, degrees), within `turnSlack`,
    // and its resolution, within `dpiSlack`; on a photograph both are those
    // of the page where the image's centre shows it.
    double rotation, turnSlack;
    int dpi, dpiSlack;
};

std::ostream& operator<<(std::ostream& out, const GeometryCase& c)
{
    return out << c.name;
}

std::string TestName(const testing::TestParamInfo<GeometryCase>& param)
{
    std::string name;
    for (const char* p = param.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// A scan of the page turned on the glass by `degrees`, grey and a little blurred.
std::vector<std::string> Turned(const char* degrees)
{
    return {"-background", "white", "-rotate", degrees, "-colorspace", "gray", "-blur", "0x0.5"};
}

// A scan at half the page's resolution (300 dpi) of the page turned on the
// glass by `degrees`, grey and a little blurred.
std::vector<std::string> TurnedAtHalf(const char* degrees)
{
    return {"-background", "white", "-rotate", degrees, "-colorspace", "gray", "-resize", "50%", "-blur", "0x0.5"};
}

// A phone's photograph of an A4 page on a 12 MP sensor (3024 x 4032, held
// upright) through a 26 mm-equivalent lens (a focal length of 26 / 36 of the
// sensor's long side), 240 mm from the page's centre and tilted by
// `tiltDegrees` about the page's x axis, so that the page fills most of the
// frame and its far edge comes out smaller than its near one. The page is
// shrunk to about the photograph's scale before the perspective lays its four
// corners into the frame (distorting the whole page at once takes
// ImageMagick minutes); then grey and a little blurred.
std::vector<std::string> Photographed(double tiltDegrees)
{
    constexpr double kFrameWidth = 3024, kFrameHeight = 4032;
    constexpr double kFocalPx = 26.0 / 36.0 * kFrameHeight;
    constexpr double kDistanceMm = 240;
    constexpr double kMmPerPagePixel = 25.4 / kPageDpi;
    constexpr double kShrink = 0.55;
    const double tilt = tiltDegrees * 3.141592653589793 / 180;
    const double corners[4][2] = {{0, 0}, {kA4Width, 0}, {0, kA4Height}, {kA4Width, kA4Height}};
    double frame[4][2];
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        const double x = (corners[i][0] - kA4Width / 2.0) * kMmPerPagePixel;
        const double y = (corners[i][1] - kA4Height / 2.0) * kMmPerPagePixel;
        const double depth = kDistanceMm + y * std::sin(tilt);
        frame[i][0] = kFocalPx * x / depth;
        frame[i][1] = kFocalPx * y * std::cos(tilt) / depth;
        left = std::min(left, frame[i][0]);
        right = std::max(right, frame[i][0]);
        top = std::min(top, frame[i][1]);
        bottom = std::max(bottom, frame[i][1]);
    }
    std::string points;
    for (int i = 0; i < 4; ++i)
        points += std::to_string(kShrink * corners[i][0]) + "," + std::to_string(kShrink * corners[i][1]) + " " +
                  std::to_string(frame[i][0] + (kFrameWidth - left - right) / 2) + "," +
                  std::to_string(frame[i][1] + (kFrameHeight - top - bottom) / 2) + " ";
    return {"-colorspace", "gray", "-resize",
            std::to_string(100 * kShrink) + "%", "-background", "white", "-virtual-pixel", "white", "-filter", "point",
            "-interpolate", "bilinear", "-define", "distort:viewport=3024x4032+0+0", "-distort", "Perspective", points,
            "-blur", "0x0.5"};
}

// A sheet folded across its middle and opened on the glass: its top half
// turned by `halfTurn` degrees about the middle of the fold, its bottom half
// the other way, so that the halves lie twice that apart; grey and a little
// blurred. A white border keeps the turned corners in the image.
std::vector<std::string> Folded(const char* halfTurn)
{
    constexpr std::int32_t kBorder = 40;
    const std::string width = std::to_string(kScanPageWidth + 2 * kBorder);
    const std::string height = std::to_string(kScanPageHeight + 2 * kBorder);
    const std::string middleX = std::to_string(kScanPageWidth / 2 + kBorder);
    const std::string fold = std::to_string(kScanPageHeight / 2 + kBorder);
    auto half = [&](const std::string& turn) -> std::vector<std::string> {
        return {"(", "mpr:page", "-virtual-pixel", "white", "-distort", "SRT", middleX + "," + fold + " 1 " + turn, ")"};
    };
    std::vector<std::string> operations = {"-bordercolor", "white", "-border", std::to_string(kBorder), "-colorspace",
                                           "gray", "-write", "mpr:page", "+delete"};
    for (const std::string& turn : {std::string(halfTurn), "-" + std::string(halfTurn)}) {
        const std::vector<std::string> turned = half(turn);
        operations.insert(operations.end(), turned.begin(), turned.end());
    }
    // The bottom half where the mask is white.
    operations.insert(operations.end(), {"(", "-size", width + "x" + height, "xc:black", "-fill", "white", "-draw",
                                         "rectangle 0," + fold + " " + width + "," + height, ")", "-composite",
                                         "-blur", "0x0.5"});
    return operations;
}

const GeometryCase kGeometryCases[] = {
    {"turned 17 degrees", 12, 1, kScanPageWidth, kScanPageHeight, Turned("17"), 17, 0.05, 600, 0},
    {"turned 41 degrees", 5, 0, kScanPageWidth, kScanPageHeight, Turned("41"), 41, 0.05, 600, 0},
    {"turned -128 degrees", 9, 1, kScanPageWidth, kScanPageHeight, Turned("-128"), -128, 0.05, 600, 0},
    {"scanned at 300 dpi, turned 23 degrees", 0, 0, kScanPageWidth, kScanPageHeight, TurnedAtHalf("23"), 23, 0.05,
     300, 1},
    // The page 278 dpi at its far edge, 345 at its near one.
    {"folded, the halves 0.5 degrees apart", 12, 1, kScanPageWidth, kScanPageHeight, Folded("0.25"), 0, 0.3, 600, 0},
    {"photographed at a tilt of 10 degrees", 12, 1, kA4Width, kA4Height, Photographed(10), 0, 0.3, 310, 10},
};

class GeometryTable : public PageFixture, public testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTable, Reads)
{
    const GeometryCase& c = GetParam();
    WriteMonoPng(dir.file("page.png"), Render(c.model, c.dark, kTracking, kSerial, kExtra, c.widthPx, c.heightPx));
    Convert(dir.file("page.png"), c.operations, dir.file("image.pgm"));
    const TrackingRead read = ReadTracking(ReadPageImage(dir.file("image.pgm")), AllCatalogueCellPairs());
    ExpectRecord(read, kTracking, kSerial, kExtra);
    EXPECT_NEAR(read.rotationDegrees, c.rotation, c.turnSlack);
    EXPECT_NEAR(read.dpi, c.dpi, c.dpiSlack);
}

INSTANTIATE_TEST_SUITE_P(BeyondTheGlass, GeometryTable, testing::ValuesIn(kGeometryCases), TestName);

} // namespace

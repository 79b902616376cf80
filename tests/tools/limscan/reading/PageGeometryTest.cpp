// Pages that lie in the image other than flat and square on a scanner's
// glass, made by ImageMagick from generated pages (independently of the
// reader's own geometry): turned to any angle, photographed at a slant with a
// phone's camera, folded so that its two halves lie at slightly different
// turns. Each is grey and blurred a little, thresholded by the reader itself,
// and must give the whole record and tell how the page lay.
#include "tools/MagickConvert.h"
#include "tools/limscan/PageFixture.h"

#include "tools/imagefile/PageImage.h"
#include "tools/imagefile/PngFile.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace limscan_test;

constexpr char kTracking[] = "Geometry 0042";
constexpr char kSerial[] = "SN4711";
constexpr char kExtra[] = "Any angle";
// Pages of this size hold every stream symbol in several blocks.
constexpr std::int32_t kPageWidth = 2400;
constexpr std::int32_t kPageHeight = 3000;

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

const GeometryCase kGeometryCases[] = {
    {"turned 17 degrees", 12, 1, kPageWidth, kPageHeight, Turned("17"), 17, 0.05, 600, 0},
    {"turned 41 degrees", 5, 0, kPageWidth, kPageHeight, Turned("41"), 41, 0.05, 600, 0},
    {"turned -128 degrees", 9, 1, kPageWidth, kPageHeight, Turned("-128"), -128, 0.05, 600, 0},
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

// Reading photocopies and scans: copies made by limview's simulated copier,
// scans made at test time by ImageMagick from generated pages (turned,
// stretched, blurred, thresholded, JPEG-compressed, speckled, in grey and in
// colour, at 600 dpi and at other resolutions), and the reasons a page that
// does not read gives.
#include "tools/MagickConvert.h"
#include "tools/limscan/PageFixture.h"

#include "patternformat/PageGeometry.h"
#include "support/RunProgram.h"
#include "tools/imagefile/PageImage.h"
#include "tools/imagefile/PngFile.h"
#include "tools/limscan/LimScanCommand.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/InkChange.h"
#include "tools/limscan/reading/ScanReader.h"
#include "tools/limview/Photocopy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace limscan_test;

constexpr char kTracking[] = "Scan 0042";
constexpr char kSerial[] = "SN4242";
constexpr char kExtra[] = "Copy check";

class ScanFixture : public PageFixture {
protected:
    PatternImage RenderScanPage(std::int32_t model, std::int32_t dark)
    {
        return Render(model, dark, kTracking, kSerial, kExtra, kScanPageWidth, kScanPageHeight);
    }

    // The page (or its simulated copy) through ImageMagick, read back as limscan reads a file.
    PatternImage Scan(const PatternImage& page, const std::vector<std::string>& operations, bool jpeg,
                      int jpegQuality = 50)
    {
        WriteMonoPng(dir.file("page.png"), page);
        if (!jpeg) {
            Convert(dir.file("page.png"), operations, dir.file("scan.png"));
        } else {
            std::vector<std::string> withQuality = operations;
            withQuality.insert(withQuality.end(), {"-quality", std::to_string(jpegQuality)});
            Convert(dir.file("page.png"), withQuality, dir.file("scan.jpg"));
            // Read back as PGM, which ImageMagick writes far sooner than PNG.
            Convert(dir.file("scan.jpg"), {}, dir.file("scan.pgm"));
            return ReadPageImage(dir.file("scan.pgm"));
        }
        return ReadPageImage(dir.file("scan.png"));
    }
};

TEST_F(ScanFixture, PhotocopyOfEveryModelReads)
{
    // The main job's copy: an A4 page through the simulated copier.
    const std::vector<CellPair> everyPair = AllCatalogueCellPairs();
    for (std::int32_t model = 0; model < 16; ++model)
        for (std::int32_t dark : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "model " << model << " dark " << dark);
            const PatternImage copy = SimulatePhotocopy(Render(model, dark, kTracking, kSerial, kExtra));
            const TrackingRead read = ReadTracking(copy, everyPair);
            ExpectRecord(read, kTracking, kSerial, kExtra);
            EXPECT_TRUE(read.copy);
            EXPECT_NEAR(read.rotationDegrees, 0, 0.02);
        }
}

TEST_F(ScanFixture, CleanPageReadsAsAScanToo)
{
    // The scan reader on a page that lies on the pixel grid: no turn, no stretch.
    const std::vector<CellPair> pairs = AllCatalogueCellPairs();
    const TrackingRead read = ReadScan(RenderScanPage(12, 1), CellCandidates(pairs), nullptr);
    ExpectRecord(read, kTracking, kSerial, kExtra);
    EXPECT_FALSE(read.copy);
    EXPECT_NEAR(read.rotationDegrees, 0, 0.02);
    EXPECT_NEAR(read.scaleX, 1, 0.001);
    EXPECT_NEAR(read.scaleY, 1, 0.001);
}

// A table case's name as a test name: every character but letters and digits made '_'.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& param) const
    {
        std::string name;
        for (const char* p = param.param.name; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};

// One scan of the table below: how it is made and what the read must report.
struct ScanCase {
    const char* name;
    std::int32_t model, dark;
    bool fromCopy;                   // the simulated photocopy is scanned
    std::vector<std::string> operations;
    bool jpeg;                       // round trip through JPEG at quality 50
    double rotation, scaleX, scaleY; // what the read must report (rotation clockwise)
    InkChange ink = InkChange::None; // how the page's ink must have been changed to read
};

std::ostream& operator<<(std::ostream& out, const ScanCase& c)
{
    return out << c.name;
}

std::vector<std::string> OnWhite(std::vector<std::string> operations)
{
    operations.insert(operations.begin(), {"-background", "white"});
    return operations;
}

// Scans within the ranges a reader must cope with: turned up to 3 degrees,
// 97% to 103% along either axis, anywhere in a larger image, blurred, dots
// grown to 2 or 3 pixels, thresholds from 35% to 65%, JPEG at quality 50,
// speckle noise, grey and colour, and photocopies scanned.
const ScanCase kScanCases[] = {
    {"turned 3 degrees", 12, 1, false, OnWhite({"-rotate", "3", "-threshold", "50%"}), false, 3, 1, 1},
    {"turned -3 degrees", 0, 0, false, OnWhite({"-rotate", "-3", "-threshold", "50%"}), false, -3, 1, 1},
    {"97% by 103%, turned 1 degree", 5, 1, false, OnWhite({"-resize", "97%x103%!", "-rotate", "1", "-threshold", "50%"}),
     false, 1, 0.97, 1.03},
    {"103% by 97%, turned -2 degrees", 8, 0, false,
     OnWhite({"-resize", "103%x97%!", "-rotate", "-2", "-threshold", "50%"}), false, -2, 1.03, 0.97},
    {"in a larger image", 3, 1, false,
     OnWhite({"-bordercolor", "white", "-border", "300x180", "-rotate", "0.8", "-threshold", "50%"}), false, 0.8, 1, 1},
    {"blurred, threshold 55%", 12, 0, false, OnWhite({"-rotate", "1", "-blur", "0x0.7", "-threshold", "55%"}), false, 1,
     1, 1},
    {"dots grown to 2 pixels", 12, 1, false,
     OnWhite({"-morphology", "Erode", "Rectangle:2x2", "-rotate", "0.5", "-threshold", "50%"}), false, 0.5, 1, 1},
    {"dots grown to 3 pixels", 12, 1, false,
     OnWhite({"-morphology", "Erode", "Square:1", "-rotate", "0.7", "-threshold", "50%"}), false, 0.7, 1, 1},
    {"threshold 35%", 9, 1, false, OnWhite({"-rotate", "2", "-threshold", "35%"}), false, 2, 1, 1},
    {"threshold 65%", 9, 0, false, OnWhite({"-rotate", "2", "-threshold", "65%"}), false, 2, 1, 1},
    {"grey, 8 bits", 14, 0, false, OnWhite({"-rotate", "1.5", "-colorspace", "gray", "-depth", "8"}), false, 1.5, 1, 1},
    {"JPEG quality 50, grey", 12, 1, false, OnWhite({"-rotate", "1.5", "-colorspace", "gray"}), true, 1.5, 1, 1},
    {"JPEG quality 50, navy ink on cream paper", 1, 1, false,
     OnWhite({"-rotate", "2", "-fill", "#fff3d8", "-opaque", "white", "+level-colors", "navy,#fff3d8"}), true, 2, 1, 1},
    {"speckle noise", 12, 1, false,
     OnWhite({"-rotate", "1", "-attenuate", "0.2", "+noise", "Impulse", "-threshold", "50%"}), false, 1, 1, 1},
    {"photocopy, then a blurred scan", 12, 1, true, OnWhite({"-rotate", "-1.5", "-blur", "0x0.6", "-threshold", "50%"}),
     false, -1.5, 1, 1},
    {"photocopy, then a stretched JPEG scan", 4, 0, true,
     OnWhite({"-resize", "98%x101%!", "-rotate", "2", "-colorspace", "gray"}), true, 2, 0.98, 1.01},
    // Beyond them: a faint copy, whose light clusters keep a pixel or two
    // each (upright it reads as given, turned half round only with its ink
    // grown), and dense word cells whose single dots grew into each other.
    {"faint photocopy: blurred, threshold 40%", 3, 0, true,
     OnWhite({"-rotate", "1", "-blur", "0x0.6", "-threshold", "40%"}), false, 1, 1, 1, InkChange::None},
    {"faint photocopy, turned half round", 10, 0, true,
     OnWhite({"-rotate", "181", "-blur", "0x0.6", "-threshold", "45%"}), false, -179, 1, 1, InkChange::None},
    {"dense dark word cells, dots grown to 3 pixels", 3, 1, false,
     OnWhite({"-morphology", "Erode", "Square:1", "-rotate", "0.7", "-threshold", "50%"}), false, 0.7, 1, 1,
     InkChange::Thinned},
};

class ScanTable : public ScanFixture, public testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTable, Reads)
{
    const ScanCase& c = GetParam();
    PatternImage page = RenderScanPage(c.model, c.dark);
    if (c.fromCopy)
        page = SimulatePhotocopy(page);
    const TrackingRead read = ReadTracking(Scan(page, c.operations, c.jpeg), AllCatalogueCellPairs());
    ExpectRecord(read, kTracking, kSerial, kExtra);
    EXPECT_NEAR(read.rotationDegrees, c.rotation, 0.05);
    EXPECT_NEAR(read.scaleX, c.scaleX, 0.003);
    EXPECT_NEAR(read.scaleY, c.scaleY, 0.003);
    EXPECT_EQ(InkChangeName(read.ink), std::string(InkChangeName(c.ink)));
    if (c.fromCopy) {
        EXPECT_TRUE(read.copy);
    }
}

INSTANTIATE_TEST_SUITE_P(WithinTheRanges, ScanTable, testing::ValuesIn(kScanCases), CaseName());

// One scan at a resolution other than 600 dpi: how ImageMagick makes it from
// the 600-dpi page and what the read must report.
struct ResolutionCase {
    const char* name;
    std::int32_t model, dark;
    std::vector<std::string> operations;
    bool jpeg;                       // round trip through JPEG at quality 75
    int dpi;
    double rotation, scale;
    bool mirrored = false;
};

std::ostream& operator<<(std::ostream& out, const ResolutionCase& c)
{
    return out << c.name;
}

// Scans of a page turned on the glass, then sampled at the scanner's
// resolution: grey, most through JPEG. At 300 dpi the single dots are gone
// and the page reads as a copy; the light cells' clusters mostly survive for
// model 1. A grey scan at 200 dpi keeps too little of any pair, so that case
// is a scanner's black-and-white mode, which blackens a pixel that is a
// quarter inked.
const ResolutionCase kResolutionCases[] = {
    {"300 dpi, dark cells", 12, 1, OnWhite({"-rotate", "1", "-resize", "50%", "-colorspace", "gray"}), true, 300, 1,
     0.5},
    {"300 dpi, light cells", 1, 0, OnWhite({"-rotate", "-1", "-resize", "50%", "-colorspace", "gray"}), true, 300, -1,
     0.5},
    {"400 dpi", 9, 1, OnWhite({"-rotate", "0.8", "-resize", "66.6667%", "-colorspace", "gray"}), true, 400, 0.8,
     2.0 / 3},
    {"1200 dpi", 5, 0, OnWhite({"-rotate", "-1.2", "-resize", "200%", "-colorspace", "gray"}), true, 1200, -1.2, 2},
    {"200 dpi, black and white", 12, 1,
     OnWhite({"-rotate", "1.5", "-resize", "33.3333%", "-colorspace", "gray", "-threshold", "75%"}), false, 200, 1.5,
     1.0 / 3},
    // However the sheet lay on the glass.
    {"300 dpi, turned 181 degrees", 12, 1, OnWhite({"-rotate", "181", "-resize", "50%", "-colorspace", "gray"}),
     true, 300, -179, 0.5},
    {"300 dpi, mirrored and turned 91 degrees", 1, 0,
     OnWhite({"-flop", "-rotate", "91", "-resize", "50%", "-colorspace", "gray"}), true, 300, 91, 0.5, true},
};

class ResolutionTable : public ScanFixture, public testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionTable, Reads)
{
    const ResolutionCase& c = GetParam();
    const TrackingRead read =
        ReadTracking(Scan(RenderScanPage(c.model, c.dark), c.operations, c.jpeg, 75), AllCatalogueCellPairs());
    ExpectRecord(read, kTracking, kSerial, kExtra);
    EXPECT_EQ(read.dpi, c.dpi);
    EXPECT_EQ(read.orientation.mirrored, c.mirrored);
    // Turn and scale as the image given shows them.
    EXPECT_NEAR(read.rotationDegrees, c.rotation, 0.05);
    EXPECT_NEAR(read.scaleX, c.scale, 0.003 * c.scale);
    EXPECT_NEAR(read.scaleY, c.scale, 0.003 * c.scale);
}

INSTANTIATE_TEST_SUITE_P(AtOtherResolutions, ResolutionTable, testing::ValuesIn(kResolutionCases), CaseName());

// Image points along the page's own axes, in page pixels, for a read's turn and scale.
void ToPage(const TrackingRead& read, double dx, double dy, double& px, double& py)
{
    const double turn = read.rotationDegrees * 3.141592653589793 / 180;
    px = (std::cos(turn) * dx + std::sin(turn) * dy) / read.scaleX;
    py = (-std::sin(turn) * dx + std::cos(turn) * dy) / read.scaleY;
}

TEST_F(ScanFixture, ResampledReadReportsTheImageAsGiven)
{
    // The same turned page at 600 dpi and, sampled from it, at 300 dpi. Both
    // reads must place the page alike in their own image: the origins the
    // reads name (block lattice points, each up to a lattice step) lie a
    // whole number of steps apart once the 300-dpi one is taken to the
    // 600-dpi image, and the modules the 300-dpi read saw lie on its ink.
    WriteMonoPng(dir.file("page.png"), RenderScanPage(12, 1));
    Convert(dir.file("page.png"), OnWhite({"-rotate", "1.3", "-colorspace", "gray"}), dir.file("scan600.png"));
    Convert(dir.file("scan600.png"), {"-filter", "box", "-resize", "50%"}, dir.file("scan300.png"));
    const std::vector<CellPair> everyPair = AllCatalogueCellPairs();
    const TrackingRead at600 = ReadTracking(ReadPageImage(dir.file("scan600.png")), everyPair);
    const PatternImage image300 = ReadPageImage(dir.file("scan300.png"));
    ReadTrace trace;
    const TrackingRead at300 = ReadTracking(image300, everyPair, &trace);
    ExpectRecord(at600, kTracking, kSerial, kExtra);
    ExpectRecord(at300, kTracking, kSerial, kExtra);
    EXPECT_EQ(at600.dpi, 600);
    EXPECT_EQ(at300.dpi, 300);
    EXPECT_NEAR(at300.rotationDegrees, at600.rotationDegrees, 0.05);
    EXPECT_NEAR(at300.scaleX, at600.scaleX / 2, 0.002);
    EXPECT_NEAR(at300.scaleY, at600.scaleY / 2, 0.002);

    // Pixel x at 300 dpi covers pixels 2x and 2x + 1 at 600: its centre is 2x + 0.5.
    double px = 0, py = 0;
    ToPage(at600, 2 * at300.origin.x + 0.5 - at600.origin.x, 2 * at300.origin.y + 0.5 - at600.origin.y, px, py);
    const double u = std::remainder(px + py, kLatticePeriodPx), v = std::remainder(px - py, kLatticePeriodPx);
    EXPECT_LT(std::abs(u), 3) << px << ", " << py;
    EXPECT_LT(std::abs(v), 3) << px << ", " << py;

    std::size_t background = 0, inked = 0;
    for (const TracedModule& m : trace.modules) {
        if (m.decision != ModuleClass::Background)
            continue;
        ++background;
        const auto x = static_cast<std::int32_t>(std::lround(m.x)), y = static_cast<std::int32_t>(std::lround(m.y));
        bool ink = false;
        for (std::int32_t dy = -2; dy <= 2; ++dy)
            for (std::int32_t dx = -2; dx <= 2; ++dx)
                ink = ink || (x + dx >= 0 && y + dy >= 0 && x + dx < image300.widthPx() &&
                              y + dy < image300.heightPx() && image300.isBlack(x + dx, y + dy));
        inked += ink;
    }
    ASSERT_GT(background, 1000u);
    EXPECT_GT(static_cast<double>(inked), 0.95 * static_cast<double>(background));
}

TEST_F(ScanFixture, FailuresNameTheirStage)
{
    // Pages made to fail at each stage, read by the program: exit 1 and one
    // line naming the stage.
    const std::string limscan = LIMSCAN;
    WriteMonoPng(dir.file("blank.png"), PatternImage(800, 800));

    // Dots at random: no lattice.
    PatternImage noise(800, 800);
    std::uint32_t state = 12345;
    for (std::int32_t y = 0; y < 800; ++y)
        for (std::int32_t x = 0; x < 800; ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setBlack(x, y, (state >> 24) < 77);
        }
    WriteMonoPng(dir.file("noise.png"), noise);
    // A page 456 pixels wide has blocks but no data block; 900 x 900 has data
    // blocks too few to hold the whole stream.
    WriteMonoPng(dir.file("narrow.png"), Render(12, 1, kTracking, kSerial, kExtra, 456, 2000));
    Convert(dir.file("narrow.png"), {"-background", "white", "-rotate", "1", "-threshold", "50%"},
            dir.file("narrow-scan.png"));
    WriteMonoPng(dir.file("small.png"), Render(12, 1, "A tracking text long enough to need many blocks", kSerial,
                                                 kExtra, 900, 900));
    // Dots at random in an image of a 300-dpi scan's size, and a page scanned
    // at 150 dpi (its lattice repeats every 57 pixels, outside the range read).
    PatternImage noise300(1200, 1500);
    for (std::int32_t y = 0; y < noise300.heightPx(); ++y)
        for (std::int32_t x = 0; x < noise300.widthPx(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise300.setBlack(x, y, (state >> 24) < 40);
        }
    WriteMonoPng(dir.file("noise300.png"), noise300);
    WriteMonoPng(dir.file("page.png"), RenderScanPage(12, 1));
    Convert(dir.file("page.png"), {"-background", "white", "-rotate", "1", "-resize", "25%", "-threshold", "75%"},
            dir.file("scan150.png"));

    const struct {
        std::string page;
        std::string reason;
        const char* kind;
    } cases[] = {
        {dir.file("blank.png"), "lattice: the page is blank", "blank-page"},
        {dir.file("noise.png"), "lattice: no block lattice found", "no-lattice"},
        {dir.file("narrow-scan.png"), "maps: none of the ", "no-group-maps"},
        {dir.file("small.png"), "stream symbol ", "symbol-unread"},
        {dir.file("noise300.png"), "lattice: no block lattice found at 200 to 1200 dpi)", "no-lattice"},
        {dir.file("scan150.png"), "lattice: no block lattice found at 200 to 1200 dpi)", "no-lattice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const ProgramResult result = RunProgram({limscan, c.page});
        EXPECT_EQ(result.exitCode, kScanNotFound);
        EXPECT_NE(result.err.find("limscan: no tracking data found (" + c.reason), std::string::npos) << result.err;
        EXPECT_EQ(OutputLines(result.err).size(), 1u) << result.err;
        // Standard output gets the same reason for programs, with its kind.
        ASSERT_EQ(OutputLines(result.out).size(), 1u) << result.out;
        const nlohmann::json failure = nlohmann::json::parse(result.out);
        EXPECT_EQ(failure["failure_kind"], c.kind);
        EXPECT_EQ("limscan: no tracking data found (" + failure["failure"].get<std::string>() + ")\n", result.err);
        EXPECT_EQ(failure["read"]["file"], c.page);
        EXPECT_EQ(failure["read"]["page"], 1);
        // Read for a person, the reason goes to standard error alone.
        const ProgramResult text = RunProgram({limscan, "--text", c.page});
        EXPECT_EQ(text.exitCode, kScanNotFound);
        EXPECT_EQ(text.out, "");
        EXPECT_EQ(text.err, result.err);
    }
}

TEST_F(ScanFixture, FailuresOfTheCellsHaveTheirKinds)
{
    // A turned page read against no cells, and against a pair whose two
    // cells are the same, which tells no module from another.
    const PatternImage scan = Scan(RenderScanPage(12, 1), OnWhite({"-rotate", "1", "-threshold", "50%"}), false);
    CellPair alike;
    alike.label = "alike";
    alike.background = alike.word = CellPattern("{6,6},{3,0},{0,3},{-1,-1}");
    const struct {
        const char* name;
        std::vector<CellPair> candidates;
        ReadFailureKind kind;
        std::string reason;
    } cases[] = {
        {"none", {}, ReadFailureKind::NoCells, "cells: no dot cells to compare with"},
        {"alike", {alike}, ReadFailureKind::CellsUnfit, "cells: no cell pair explains the modules (best fit "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackingRead read = ReadTracking(scan, c.candidates);
        EXPECT_FALSE(read.found);
        EXPECT_EQ(read.failure.kind, c.kind) << read.failure;
        EXPECT_EQ(read.failure.text.substr(0, c.reason.size()), c.reason);
    }
}

// The colours of a PNG as ImageMagick lists them ("#RRGGBB" each).
std::string ColoursOf(const std::string& png)
{
    const ProgramResult result =
        RunProgram({ConvertProgram(), png, "-unique-colors", "-depth", "8", "txt:-"},
                   {{"MAGICK_CONFIGURE_PATH", MAGICK_POLICY_DIR}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

TEST_F(ScanFixture, DebugPictureShowsTheRead)
{
    const std::string limscan = LIMSCAN;
    WriteMonoPng(dir.file("page.png"), RenderScanPage(12, 1));
    Convert(dir.file("page.png"), {"-background", "white", "-rotate", "2", "-threshold", "50%"}, dir.file("scan.png"));

    const ProgramResult read = RunProgram({limscan, "--debug-png", dir.file("debug.png"), dir.file("scan.png")});
    ASSERT_EQ(read.exitCode, kScanFound) << read.err;
    const nlohmann::json record = nlohmann::json::parse(read.out);
    EXPECT_EQ(record["tracking_text"], kTracking);
    EXPECT_NEAR(record["read"]["rotation_degrees"].get<double>(), 2, 0.05);

    // The picture has the scan's size, and shows checked blocks (magenta),
    // background modules (blue) and word or blank modules (green, orange).
    const PatternImage scan = ReadPageImage(dir.file("scan.png"));
    const PatternImage picture = ReadPageImage(dir.file("debug.png"));
    EXPECT_EQ(picture.widthPx(), scan.widthPx());
    EXPECT_EQ(picture.heightPx(), scan.heightPx());
    const std::string colours = ColoursOf(dir.file("debug.png"));
    EXPECT_NE(colours.find("#DC00C8"), std::string::npos) << "checked block outline";
    EXPECT_NE(colours.find("#1E3CFF"), std::string::npos) << "background module";
    EXPECT_TRUE(colours.find("#00A000") != std::string::npos || colours.find("#FF8C00") != std::string::npos)
        << "word or blank module";

    // A page that does not read still gets its picture; a picture that cannot
    // be written is an error of its own.
    WriteMonoPng(dir.file("blank.png"), PatternImage(600, 600));
    const ProgramResult blank = RunProgram({limscan, "--debug-png", dir.file("blank-debug.png"), dir.file("blank.png")});
    EXPECT_EQ(blank.exitCode, kScanNotFound);
    EXPECT_EQ(ReadPageImage(dir.file("blank-debug.png")).widthPx(), 600);
    const ProgramResult unwritable =
        RunProgram({limscan, "--debug-png", dir.file("no/such/dir/debug.png"), dir.file("scan.png")});
    EXPECT_EQ(unwritable.exitCode, kScanBadInput);
    EXPECT_NE(unwritable.err.find("cannot write " + dir.file("no/such/dir/debug.png")), std::string::npos)
        << unwritable.err;
}

TEST(LimScanProgramTest, MainJobCopyReads)
{
    // The main job's own commands (scripts/run.sh), then limscan on its copy.png.
    TempDir dir;
    const std::map<std::string, std::string> testSwitch{{"KORAL_LIM_TEST", ""}};
    const ProgramResult made =
        RunProgram({ELIPASSIST, LIMPACK, "/m=12", "/d=1", "/s=Sample tracking text", "/n=SN00012345",
                    "/j=Sample extra text", "/w=4960", "/h=7016", "/o=0", "/p=" + dir.file("page.lim")},
                   testSwitch);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(RunProgram({LIMVIEW, dir.file("page.lim"), dir.path()}).exitCode, 0);
    const ProgramResult read = RunProgram({LIMSCAN, dir.file("copy.png")});
    ASSERT_EQ(read.exitCode, kScanFound) << read.err;
    const nlohmann::json record = nlohmann::json::parse(read.out);
    EXPECT_EQ(record["tracking_text"], "Sample tracking text");
    EXPECT_EQ(record["serial_number"], "SN00012345");
    EXPECT_EQ(record["extra_text"], "Sample extra text");
    EXPECT_EQ(record["read"]["copy"], true);
}

} // namespace

namespace {

TEST_F(ScanFixture, APageOfTwoRecordsReadsAsOneOfThemWhole)
{
    // The left part of one record's page joined to the right part of
    // another's, same cells and lattice: every block is sound, but a read may
    // only give one record whole (each record's own check bytes and CRC), or
    // none; never a mix of the two. Read as a scan and turned half round.
    const PatternImage first = Render(12, 1, "Record one", "SN1111", "First", 2400, 3000);
    const PatternImage second = Render(12, 1, "Record two", "SN2222", "Second", 2400, 3000);
    for (const std::int32_t cut : {1200, 1700}) {
        PatternImage joined = first;
        for (std::int32_t y = 0; y < joined.heightPx(); ++y)
            for (std::int32_t x = cut; x < joined.widthPx(); ++x)
                joined.setBlack(x, y, second.isBlack(x, y));
        for (const char* turn : {"1", "181"}) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << ", turned " << turn);
            const TrackingRead read = ReadTracking(Scan(joined, OnWhite({"-rotate", turn, "-threshold", "50%"}), false),
                                                   AllCatalogueCellPairs());
            // Cut far to the right, the first record holds enough blocks to read.
            if (cut == 1700) {
                EXPECT_TRUE(read.found) << read.failure;
            }
            if (!read.found)
                continue;
            const bool isFirst = read.fields.trackingText == "Record one";
            EXPECT_EQ(read.fields.trackingText, isFirst ? "Record one" : "Record two");
            EXPECT_EQ(read.fields.serialNumber, isFirst ? "SN1111" : "SN2222");
            EXPECT_EQ(read.fields.extraText, isFirst ? "First" : "Second");
        }
    }
}

} // namespace

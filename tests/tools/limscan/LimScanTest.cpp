#include "tools/limscan/PageFixture.h"

#include "platform/text/TextConversion.h"
#include "support/RunProgram.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tools/limscan/LimScanCommand.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"
#include "tools/patternfile/PatternFile.h"
#include "tools/patternfile/PatternFileBytes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <random>
#include <unistd.h>

namespace {

using namespace limscan_test;

// A copy of the page inside a larger white image, its origin at (dx, dy).
PatternImage Embed(const PatternImage& page, std::int32_t width, std::int32_t height, std::int32_t dx, std::int32_t dy)
{
    // Only black pixels are copied below, so the new image has to start out white. Pixels that
    // land outside it are dropped: dx = -4 loses the page's first four columns.
    PatternImage scan(width, height);
    for (std::int32_t y = 0; y < page.heightPx(); ++y)
        for (std::int32_t x = 0; x < page.widthPx(); ++x)
            if (page.isBlack(x, y) && x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height)
                scan.setBlack(x + dx, y + dy, true);
    return scan;
}

} // namespace

TEST_F(PageFixture, EveryModelAndDarknessReadsBack)
{
    const std::vector<CellPair> everyPair = AllCatalogueCellPairs();
    for (std::int32_t model = 0; model < 16; ++model) {
        for (std::int32_t dark : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "model " << model << " dark " << dark);
            const PatternImage page = Render(model, dark);
            // Told the cells, and finding them among all the catalogue's pairs.
            ExpectRecord(ReadTracking(page, {CatalogueCellPair(model, dark)}), "Tracking 0001", "SN12345678",
                         "Extra text");
            const TrackingRead found = ReadTracking(page, everyPair);
            ExpectRecord(found, "Tracking 0001", "SN12345678", "Extra text");
            EXPECT_EQ(found.codewordsFailed, 0);
            // The cells found name the page's own model among those that share them.
            const std::string own = "model " + std::to_string(model) + (dark != 0 ? " dark" : " light");
            EXPECT_NE((", " + found.cells + ",").find(", " + own + ","), std::string::npos) << found.cells;
        }
    }
}

TEST_F(PageFixture, SurvivesDamage)
{
    const PatternImage page = Render(12, 1);
    const std::vector<CellPair> cells = AllCatalogueCellPairs();

    // 1% of the pixels flipped at random.
    PatternImage noisy = page;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::int32_t> xs(0, kA4Width - 1), ys(0, kA4Height - 1);
    // 4960 * 7016 / 100 gives 347993 flips. Positions may repeat, and a pixel drawn twice turns
    // back, so slightly under 1% end up changed.
    for (int i = 0; i < kA4Width * kA4Height / 100; ++i) {
        const std::int32_t x = xs(random), y = ys(random);
        noisy.setBlack(x, y, !noisy.isBlack(x, y));
    }
    // The ASSERT inside ExpectRecord leaves only that helper, so after a failure here the halves
    // and shifts below still run.
    ExpectRecord(ReadTracking(noisy, cells), "Tracking 0001", "SN12345678", "Extra text");

    // Any half blanked white.
    const struct {
        const char* name;
        // The end coordinates are exclusive: the top half is rows 0 to 3507 and the bottom half
        // starts at row 3508, so together they cover the page without overlap.
        std::int32_t x0, y0, x1, y1;
    } halves[] = {
        {"top", 0, 0, kA4Width, kA4Height / 2},
        {"bottom", 0, kA4Height / 2, kA4Width, kA4Height},
        {"left", 0, 0, kA4Width / 2, kA4Height},
        {"right", kA4Width / 2, 0, kA4Width, kA4Height},
    };
    for (const auto& half : halves) {
        SCOPED_TRACE(half.name);
        PatternImage blanked = page;
        for (std::int32_t y = half.y0; y < half.y1; ++y)
            for (std::int32_t x = half.x0; x < half.x1; ++x)
                blanked.setBlack(x, y, false);
        ExpectRecord(ReadTracking(blanked, cells), "Tracking 0001", "SN12345678", "Extra text");
    }

    // Shifted by a few pixels inside a larger white scan, also partly cut off.
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{3, 5}, {37, 11}, {-4, -9}, {120, 200}}) {
        SCOPED_TRACE(testing::Message() << "shift " << dx << "," << dy);
        // The 300 spare pixels hold the largest shift whole: 120 + 4960 = 5080 of 5260 columns and
        // 200 + 7016 = 7216 of 7316 rows. Only the shift (-4, -9) cuts the page, at its left and
        // top edges.
        const PatternImage scan = Embed(page, kA4Width + 300, kA4Height + 300, dx, dy);
        const TrackingRead read = ReadTracking(scan, cells);
        ExpectRecord(read, "Tracking 0001", "SN12345678", "Extra text");
    }
}

TEST_F(PageFixture, BlankAndForeignPagesHoldNoRecord)
{
    // With every catalogue pair allowed, a miss cannot come from leaving out the right cells.
    const std::vector<CellPair> cells = AllCatalogueCellPairs();
    EXPECT_FALSE(ReadTracking(PatternImage(2000, 2000), cells).found);

    PatternImage stripes(2000, 2000);
    for (std::int32_t y = 0; y < 2000; ++y)
        for (std::int32_t x = 0; x < 2000; x += 3)
            stripes.setBlack(x, y, true);
    EXPECT_FALSE(ReadTracking(stripes, cells).found);
}

// The command line end to end: the assistant writes the page, limscan reads it.
TEST(LimScanProgramTest, RoundTripOfChosenTexts)
{
    TempDir dir;
    const std::string page = dir.file("page.lim");
    const std::string tracking32 = "0123456789abcdefghijABCDEFGHIJ!?";   // 32 bytes
    const std::string serial10 = "SN-9876543";                           // 10 bytes
    const std::string extra63(63, 'x');
    // Under code page 932 each of these is two bytes: U+65E5 U+672C (Nihon) U+8A9E.
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    // A UTF-8 serial number longer than its 10 bytes, cut inside a character:
    // the characters before the cut come back, still UTF-8.
    const std::string cutSerial = "Gr\xC3\xBC\xC3\x9F" "eGr\xC3\xBC\xC3\x9F" "e";
    // Gr, two 2-byte characters, e, G and r make 9 bytes; the tenth would be the first half of the
    // next character, so it is dropped too. The literals are split before each e because a hex
    // escape takes in every hex digit that follows, and e is one.
    const std::string cutSerialRead = "Gr\xC3\xBC\xC3\x9F" "eGr";
    const struct {
        std::string tracking, serial, extra, serialRead;
    } cases[] = {
        {tracking32, serial10, extra63, serial10},
        {japanese + " tracking", "SN1", japanese + " extra", "SN1"},
        {"", "", "", ""},
        {"cut", cutSerial, "", cutSerialRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tracking);
        const std::map<std::string, std::string> environment{{"KORAL_LIM_TEST", ""}, {"LIM_ANSI_CODEPAGE", "932"}};
        const ProgramResult made = RunProgram({ELIPASSIST, LIMPACK, "/m=3", "/d=0", "/s=" + c.tracking,
                                               "/n=" + c.serial, "/j=" + c.extra, "/w=4960", "/h=7016", "/p=" + page},
                                              environment);
        // Reading makes no sense without a page, so a failure here ends the whole test, the
        // remaining cases included.
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const ProgramResult read = RunProgram({LIMSCAN, page}, environment);
        ASSERT_EQ(read.exitCode, kScanFound) << read.err;
        const nlohmann::json record = nlohmann::json::parse(read.out);
        EXPECT_EQ(record["tracking_text"], c.tracking);
        EXPECT_EQ(record["serial_number"], c.serialRead);
        EXPECT_EQ(record["extra_text"], c.extra);
        EXPECT_EQ(record["user_name"], LoginName());
        EXPECT_EQ(record["date_time"], "");
        EXPECT_EQ(record["adapter_address"], "");
        EXPECT_GT(record["read"]["data_blocks"].get<int>(), 100);
        EXPECT_GE(record["read"]["copies_agreeing_least"].get<int>(), 10);
    }

    // Without the test switch the date and the adapter address are there too.
    const ProgramResult made = RunProgram({ELIPASSIST, LIMPACK, "/m=0", "/d=1", "/w=2480", "/h=3508", "/p=" + page});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The options repeat the /m=0 and /d=1 the page was made with. The runs above leave them out,
    // so limscan had to find the cells itself.
    const ProgramResult read = RunProgram({LIMSCAN, "--model", "0", "--dark", "1", "--text", page});
    ASSERT_EQ(read.exitCode, kScanFound) << read.err;
    // Only the first character after the label is fixed, as the rest depends on when the test
    // runs.
    EXPECT_NE(read.out.find("Date and time: 2"), std::string::npos) << read.out;

    // The same page as a 1-bit PNG, as limview writes it.
    const ProgramResult preview = RunProgram({LIMVIEW, page, dir.file("preview")});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const ProgramResult fromPng = RunProgram({LIMSCAN, "--text", dir.file("preview/page.png")});
    ASSERT_EQ(fromPng.exitCode, kScanFound) << fromPng.err;
    EXPECT_EQ(fromPng.out.substr(0, 30), read.out.substr(0, 30));
}

TEST(LimScanProgramTest, ExitCodesAndMessages)
{
    TempDir dir;
    WriteFileBytes(dir.file("garbage.lim"), "not a page at all");
    const std::string blank = dir.file("blank.pbm");
    WriteFileBytes(blank, "P1\n100 100\n" + std::string(10000, '0'));
    // Images with a side shorter than a block: refused from their headers,
    // before anything is made. The pattern file's data is a hole in a
    // sparse file of 256 MiB.
    WriteFileBytes(dir.file("tall.pbm"), "P4\n1 2147483647\n");
    WriteFileBytes(dir.file("wide.pgm"), "P5\n2147483647 1\n255\n");
    WriteFileBytes(dir.file("small.pbm"), "P1\n72 500\n" + std::string(72 * 500, '0'));
    RawPatternHeader wide;
    wide.widthPx = 2147483647;
    wide.heightPx = 1;
    wide.dataLength = (2147483647u + 31) / 32 * 4;
    WriteFileBytes(dir.file("wide.lim"), PatternHeaderBytes(wide));
    ASSERT_EQ(::truncate(dir.file("wide.lim").c_str(), static_cast<off_t>(kPatternHeaderSize + wide.dataLength)), 0);
    const std::string fifo = dir.file("fifo.xml");  // refused at once, never waited on
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string mentions;
    } cases[] = {
        {{}, kScanBadInput, "usage: limscan"},
        {{"--model", "16", blank}, kScanBadInput, "--model"},
        {{"--dark", "x", blank}, kScanBadInput, "--dark"},
        {{"--patterns", dir.file("none.xml"), blank}, kScanBadInput, "none.xml"},
        {{"--patterns", fifo, blank}, kScanBadInput, "fifo.xml: not a regular file"},
        {{dir.file("missing.lim")}, kScanBadInput, "missing.lim"},
        {{dir.file("garbage.lim")}, kScanBadInput, "garbage.lim"},
        {{blank}, kScanNotFound, "no tracking data found"},
        {{dir.file("tall.pbm")}, kScanBadInput,
         "PBM: image of 1 x 2147483647 pixels is too small: each side must be at least 73 pixels"},
        {{dir.file("wide.pgm")}, kScanBadInput, "PGM: image of 2147483647 x 1 pixels is too small"},
        {{dir.file("small.pbm")}, kScanBadInput, "PBM: image of 72 x 500 pixels is too small"},
        {{dir.file("wide.lim")}, kScanBadInput, "pattern file: image of 2147483647 x 1 pixels is too small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> arguments{LIMSCAN};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        // Only a page read without tracking data has a line on standard
        // output: its reason for programs (ScanReaderTest).
        EXPECT_EQ(result.out.empty(), c.exitCode != kScanNotFound) << result.out;
    }
}

/*
 * Runs the limview program on small and large pattern files and checks its previews, messages,
 * exit codes and what it leaves in the output folder. The main test draws its page with PageBlack
 * and checks the results against PageBlack and CopyBlack, so input and expectation share one
 * definition. Previews are mostly read back through DecodePng, which goes straight to libpng. The
 * remaining tests cover a very wide page, bad input, earlier previews in the way, a signal during
 * writing, and file permissions.
 */
#include "tools/patternfile/PatternFileBytes.h"
#include "tools/imagefile/PageImage.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <png.h>

#include <csignal>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A PNG decoded independently of limview's writer: the IHDR bit depth and
// colour type as stored, and the pixels as 8-bit grey (a 1-bit image expands
// to 0 and 255).
struct DecodedPng {
    int bitDepth = 0;
    int colorType = 0;
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::vector<std::uint8_t> grey;
    // Rows follow each other without padding: in an image 40 wide, at(39, 2) is element 2 * 40 +
    // 39 = 119. The range is not checked and a failed decode leaves grey empty, so the size has to
    // be established first.
    std::uint8_t at(std::int32_t x, std::int32_t y) const
    {
        return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(widthPx) + static_cast<std::size_t>(x)];
    }
};

DecodedPng DecodePng(const std::string& path)
{
    DecodedPng decoded;
    const std::string bytes = ReadFileBytes(path);
    // The signature takes 8 bytes, the chunk's length and name 4 each, then width and height 4
    // each. That puts the bit depth at byte 24 and the colour type at 25, so 26 bytes are the
    // least that will do.
    if (bytes.size() < 26 || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        ADD_FAILURE() << path << " does not start with a PNG signature and IHDR";
        return decoded;
    }
    // Taken from the raw bytes because libpng converts to the format asked for below, after which
    // a 1-bit and an 8-bit file look alike.
    decoded.bitDepth = static_cast<unsigned char>(bytes[24]);
    decoded.colorType = static_cast<unsigned char>(bytes[25]);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << path << ": " << image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_GRAY;
    decoded.widthPx = static_cast<std::int32_t>(image.width);
    decoded.heightPx = static_cast<std::int32_t>(image.height);
    decoded.grey.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which is the layout at() counts on.
    if (!png_image_finish_read(&image, nullptr, decoded.grey.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << image.message;
    return decoded;
}

// Includes hidden names, so a temporary file left behind makes a comparison fail; as a set it does
// not depend on the directory's order.
std::set<std::string> Entries(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// 2403 x 1203 in 3 x 3 boxes, factor 3 for the overview (801 x 401). The top
// 200 box rows carry a horizontal pair, which a copy keeps; the rest two lone
// dots on a diagonal, which a copy drops. Both tint 7 of 9 pixels white.
constexpr std::int32_t kWidthPx = 2403;
constexpr std::int32_t kHeightPx = 1203;
// Box rows 0 to 199 are pixel rows 0 to 599. An overview pixel stands for one box, so the same
// number is also the overview row where ExpectOverview changes its tint.
constexpr std::int32_t kPairBoxRows = 200;

// In the upper part (3, 0) and (4, 0) are black and (5, 0) is white. Row 602 is in box row 200,
// the first with lone dots, and there (2, 602) is black as the second dot of its box.
bool PageBlack(std::int32_t x, std::int32_t y)
{
    const std::int32_t bx = x % 3;
    const std::int32_t by = y % 3;
    if (y / 3 < kPairBoxRows)
        return by == 0 && bx <= 1;
    return (bx == 0 && by == 0) || (bx == 2 && by == 2);
}

// The dots expected in the copy: the pairs stay as they are, and everything from pixel row 600
// down is white.
bool CopyBlack(std::int32_t x, std::int32_t y)
{
    return y / 3 < kPairBoxRows && PageBlack(x, y);
}

PatternImage MakePage()
{
    PatternImage page(kWidthPx, kHeightPx);
    for (std::int32_t y = 0; y < kHeightPx; ++y)
        for (std::int32_t x = 0; x < kWidthPx; ++x)
            if (PageBlack(x, y))
                page.setBlack(x, y, true);
    return page;
}

// Differences are counted and checked once, as an assertion per pixel could report 2,890,809
// failures. The size checks are fatal because at() would otherwise read outside the pixels.
void ExpectFullSize(const DecodedPng& png, bool (*black)(std::int32_t, std::int32_t))
{
    EXPECT_EQ(png.bitDepth, 1);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_GRAY);
    ASSERT_EQ(png.widthPx, kWidthPx);
    ASSERT_EQ(png.heightPx, kHeightPx);
    std::size_t wrong = 0;
    for (std::int32_t y = 0; y < kHeightPx; ++y)
        for (std::int32_t x = 0; x < kWidthPx; ++x)
            wrong += png.at(x, y) != (black(x, y) ? 0 : 255) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
}

// pairTint holds for overview rows 0 to 199 and loneTint for rows 200 to 400.
void ExpectOverview(const DecodedPng& png, std::uint8_t pairTint, std::uint8_t loneTint)
{
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_GRAY);
    ASSERT_EQ(png.widthPx, 801);
    ASSERT_EQ(png.heightPx, 401);
    std::size_t wrong = 0;
    for (std::int32_t y = 0; y < png.heightPx; ++y)
        for (std::int32_t x = 0; x < png.widthPx; ++x)
            wrong += png.at(x, y) != (y < kPairBoxRows ? pairTint : loneTint) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
}

TEST(LimView, WritesThePageTheCopyAndTheirOverviews)
{
    TempDir dir;
    WriteFileBytes(dir.file("page.lim"), PatternFileBytes(MakePage()));
    const std::string out = dir.file("out");

    const ProgramResult run = RunProgram({LIMVIEW, dir.file("page.lim"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The paths are printed in this order, each built on OUTDIR as it was given.
    EXPECT_EQ(run.out, out + "/page.png\n" + out + "/page-overview.png\n" + out + "/copy.png\n" + out +
                           "/copy-overview.png\n");
    EXPECT_EQ(Entries(out),
              (std::set<std::string>{"page.png", "page-overview.png", "copy.png", "copy-overview.png"}));

    ExpectFullSize(DecodePng(out + "/page.png"), PageBlack);
    ExpectFullSize(DecodePng(out + "/copy.png"), CopyBlack);
    // 7 of 9 white: 198.3; a dropped box is all white.
    ExpectOverview(DecodePng(out + "/page-overview.png"), 198, 198);
    // On the page both parts have the same tint, so only the copy's overview shows a step at row
    // 200.
    ExpectOverview(DecodePng(out + "/copy-overview.png"), 198, 255);
}

TEST(LimView, APageWiderThanAMillionPixelsIsPreviewed)
{
    // libpng refuses sides over a million pixels unless told otherwise; a
    // pattern file may be as wide as 2^31 - 1.
    TempDir dir;
    // One pixel over libpng's limit, with the black dot in the very last column, so that a cut-off
    // row would lose it.
    PatternImage page(1000001, 2);
    page.setBlack(1000000, 1, true);
    WriteFileBytes(dir.file("wide.lim"), PatternFileBytes(page));
    const ProgramResult run = RunProgram({LIMVIEW, dir.file("wide.lim"), dir.file("out")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // DecodePng leaves libpng's limits as they are and is of no use for this width.
    const PatternImage preview = ReadPageImage(dir.file("out/page.png"));
    ASSERT_EQ(preview.widthPx(), 1000001);
    EXPECT_TRUE(preview.isBlack(1000000, 1));
    // The white neighbour shows that the dot is neither shifted nor widened.
    EXPECT_FALSE(preview.isBlack(999999, 1));
}

TEST(LimView, FailsWithOneLineAndWritesNothing)
{
    TempDir dir;
    WriteFileBytes(dir.file("text.lim"), "not a pattern");
    std::string truncated = PatternFileBytes(PatternImage(33, 2));
    // The whole file has 36 bytes, as the expected message says, so the cut falls inside it.
    truncated.resize(30);
    WriteFileBytes(dir.file("short.lim"), truncated);
    WriteFileBytes(dir.file("good.lim"), PatternFileBytes(PatternImage(33, 2)));
    WriteFileBytes(dir.file("a-file"), "x");
    const std::string out = dir.file("out");

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    };
    // Wrong usage exits with 2, a file or folder that cannot be used with 1. Each case expects
    // exactly one line on stderr and nothing on stdout.
    const Case cases[] = {
        {{LIMVIEW}, 2, "usage: limview PAGE.lim OUTDIR\n"},
        {{LIMVIEW, dir.file("good.lim")}, 2, "usage: limview PAGE.lim OUTDIR\n"},
        {{LIMVIEW, dir.file("good.lim"), out, "extra"}, 2, "usage: limview PAGE.lim OUTDIR\n"},
        {{LIMVIEW, dir.file("text.lim"), out}, 1,
         "limview: " + dir.file("text.lim") + ": not a pattern file: wrong magic\n"},
        {{LIMVIEW, dir.file("short.lim"), out}, 1,
         "limview: " + dir.file("short.lim") + ": file is truncated: 30 of 36 bytes\n"},
        {{LIMVIEW, dir.file("missing.lim"), out}, 1,
         "limview: cannot open " + dir.file("missing.lim") + ": No such file or directory\n"},
        {{LIMVIEW, dir.file("good.lim"), dir.file("a-file")}, 1,
         "limview: cannot create the output directory " + dir.file("a-file") + ": Not a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ProgramResult run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Checked after the whole table: not one of the failing runs that named this folder may have
    // created it.
    EXPECT_FALSE(FileExists(out));
    EXPECT_EQ(ReadFileBytes(dir.file("a-file")), "x");
}

TEST(LimView, ReplacesEarlierPreviewsWhole)
{
    TempDir dir;
    PatternImage page(40, 3);
    page.setBlack(39, 2, true);
    WriteFileBytes(dir.file("page.lim"), PatternFileBytes(page));
    const std::string out = dir.file("out");
    fs::create_directory(out);
    // Not a PNG, so DecodePng would reject it by its signature if limview left it in place.
    WriteFileBytes(out + "/copy.png", std::string(100000, 'x'));

    // The trailing slash is deliberate: OUTDIR has to work with it too.
    const ProgramResult run = RunProgram({LIMVIEW, dir.file("page.lim"), out + "/"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DecodedPng copy = DecodePng(out + "/copy.png");
    ASSERT_EQ(copy.widthPx, 40);
    // The single dot drops out of the copy but stays on the page, which shows that each file holds
    // its own image.
    EXPECT_EQ(copy.at(39, 2), 255);
    EXPECT_EQ(DecodePng(out + "/page.png").at(39, 2), 0);
    EXPECT_EQ(Entries(out).size(), 4u);
}

// Interrupted while it writes, limview leaves finished previews but no
// temporary file, and ends by the signal.
TEST(LimView, InterruptedRunLeavesNoTemporaryFile)
{
    TempDir dir;
    const ProgramResult made = RunProgram({ELIPASSIST, LIMPACK, "/m=5", "/d=1", "/w=7016", "/h=9921",
                                           "/p=" + dir.file("page.lim")},
                                          {{"KORAL_LIM_TEST", ""}});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string out = dir.file("out");
    // Lists the names that start with a dot, the mark by which the test knows limview's temporary
    // files.
    const auto hidden = [&] {
        std::vector<std::string> names;
        for (const std::string& name : DirectoryEntries(out))
            if (name[0] == '.')
                names.push_back(name);
        return names;
    };
    // On a busy machine the run may finish between the temporary file being
    // seen and the signal arriving: it is tried again, and whatever the
    // timing no temporary file may stay.
    bool interrupted = false;
    for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
        bool signalled = false;
        // The run is watched until a temporary file shows up, and SIGTERM is sent at that moment.
        const ProgramResult run = RunProgramUntil({LIMVIEW, dir.file("page.lim"), out}, {},
                                                  [&] { return !hidden().empty(); }, SIGTERM, signalled);
        EXPECT_TRUE(hidden().empty());
        // Both parts are needed: the signal was sent, and the run ended by it, reported as 128 +
        // 15 = 143. A run that finished first has another exit code and leads to a further
        // attempt.
        interrupted = signalled && run.exitCode == 128 + SIGTERM;
    }
    EXPECT_TRUE(interrupted) << "no run was caught while writing";
}

// Previews show the page's tracking dots: they are created as any new file
// is, the umask taking its bits away.
TEST(LimView, PreviewsHonourTheUmask)
{
    TempDir dir;
    PatternImage page(40, 3);
    WriteFileBytes(dir.file("page.lim"), PatternFileBytes(page));
    // The umask belongs to the whole process and is inherited by limview. It is put back before
    // the first assertion, whose early return would otherwise leave it set for later tests.
    const mode_t saved = umask(027);
    const ProgramResult run = RunProgram({LIMVIEW, dir.file("page.lim"), dir.file("out")});
    umask(saved);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"page.png", "copy.png", "page-overview.png", "copy-overview.png"}) {
        struct stat info {};
        ASSERT_EQ(stat(dir.file(std::string("out/") + name).c_str(), &info), 0);
        // New files ask for 0666, and a umask of 027 leaves 0640. The mask 0777 removes the file
        // type bits that st_mode also holds.
        EXPECT_EQ(info.st_mode & 0777, 0640u) << name;
    }
}

} // namespace

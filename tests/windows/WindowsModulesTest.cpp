// The Windows modules of the Windows trees (build-win64/, and build-win32/
// when it is built), run under Wine beside this Linux tree's programs: the
// plug-in's exports, the word drawn by GDI against the word drawn by FreeType,
// the assistant's pages read back by limscan and compared with the Linux
// pages, and the assistant's exit codes.
#include "support/RunProgram.h"
#include "support/SamplePatternList.h"
#include "support/TempDir.h"
#include "windows/WineRun.h"
#include "tools/patternfile/PatternFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// The record limscan reads from a page, without how it was read; the cells
// from `patternList` when one is given.
nlohmann::json ReadRecord(const std::string& page, const std::string& patternList)
{
    // The --patterns option goes in at begin() + 1, so it stands between the program and the page:
    // LIMSCAN --patterns LIST PAGE.
    std::vector<std::string> arguments = {LIMSCAN, page};
    if (!patternList.empty())
        arguments.insert(arguments.begin() + 1, {"--patterns", patternList});
    const ProgramResult scan = RunProgram(arguments);
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    // Exceptions are off here, so output that is not JSON gives a discarded value. That value is
    // no object, so the erase below is skipped and the caller's comparison sees it as it is. A
    // failed exit code does not stop the function either, as EXPECT_EQ only records it.
    nlohmann::json record = nlohmann::json::parse(scan.out, nullptr, false);
    if (record.is_object())
        record.erase("read");
    return record;
}

// A 1-bit page read from a PBM file (1 = black), as wordmask_dump writes it.
PatternImage ReadPbm(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    int width = 0, height = 0, headerBytes = 0;
    // sscanf does not count %n in its result, so 2 means both sizes were read. headerBytes starts
    // at 0 so that a scan that ends before %n is refused.
    if (std::sscanf(bytes.c_str(), "P4\n%d %d\n%n", &width, &height, &headerBytes) != 2 || headerBytes == 0)
        throw std::runtime_error("not a PBM file: " + path);
    PatternImage image(width, height);
    // Each row fills whole bytes: a width of 2001 takes 2008 / 8 = 251 bytes, the last of them
    // holding a single pixel.
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the byte's highest bit: x = 10 is in byte 1 of its row,
            // shifted down by 7 - 2 = 5. The offset is computed as std::size_t, and the cast to
            // unsigned char keeps a byte above 127 from turning negative before the shift.
            const auto byte = static_cast<unsigned char>(bytes[headerBytes + static_cast<std::size_t>(y) * rowBytes + x / 8]);
            image.setBlack(x, y, (byte >> (7 - x % 8) & 1) != 0);
        }
    return image;
}

// For every pixel of a mask, whether a pixel of the other colour lies within
// `reach` pixels of it in both directions: the band along the word's edges.
// Built as a summed-area table of the edge pixels (a pixel whose right or
// lower neighbour has the other colour).
class EdgeBand {
public:
    // The table has one row and one column more than the mask, all zero. The entry at (x, y)
    // counts the edge pixels in the columns left of x and the rows above y, so near() can read
    // index 0 without a special case.
    EdgeBand(const PatternImage& mask, std::int32_t reach)
        : width_(mask.widthPx()), height_(mask.heightPx()), reach_(reach),
          sums_(static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1), 0)
    {
        for (std::int32_t y = 0; y < height_; ++y) {
            std::uint32_t rowSum = 0;
            for (std::int32_t x = 0; x < width_; ++x) {
                const bool here = mask.isBlack(x, y);
                // Only the right and lower neighbours are compared, so a colour change between
                // columns 4 and 5 marks column 4 alone. near() allows for this by reaching one
                // pixel further to the left and upwards. The bounds tests come first because the
                // last column and row have no such neighbour.
                const bool edge = (x + 1 < width_ && mask.isBlack(x + 1, y) != here) ||
                                  (y + 1 < height_ && mask.isBlack(x, y + 1) != here);
                rowSum += edge ? 1 : 0;
                // The entry directly above already counts the rows before this one, so adding the
                // running count of this row completes the rectangle.
                sums_[index(x + 1, y + 1)] = sums_[index(x + 1, y)] + rowSum;
            }
        }
    }
    bool near(std::int32_t x, std::int32_t y) const
    {
        // The window is half open, from x0 up to but not including x1. With reach 2 and x = 10 it
        // covers columns 7 to 11: a mark in 7 means a change between 7 and 8, and one in 11 a
        // change between 11 and 12, which are exactly two pixels away on either side. Both ends
        // are clamped to the mask.
        const std::int32_t x0 = std::max(0, x - reach_ - 1), y0 = std::max(0, y - reach_ - 1);
        const std::int32_t x1 = std::min(width_, x + reach_), y1 = std::min(height_, y + reach_);
        // The rectangle's count is the two diagonal corners added, less the other two. This takes
        // four reads whatever the reach.
        return sums_[index(x1, y1)] + sums_[index(x0, y0)] - sums_[index(x0, y1)] - sums_[index(x1, y0)] > 0;
    }

private:
    std::size_t index(std::int32_t x, std::int32_t y) const
    {
        // The stride is width_ + 1 because of the extra column. The casts come before the
        // multiplication, so it is not done in 32 bits.
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) + static_cast<std::size_t>(x);
    }
    // Members are initialised in the order they are declared, and sums_ takes its size from width_
    // and height_, so these must stay above it.
    std::int32_t width_, height_, reach_;
    std::vector<std::uint32_t> sums_;
};

// Pixels that differ between two images of one size.
std::uint64_t DifferingPixels(const PatternImage& a, const PatternImage& b, const EdgeBand* outside = nullptr)
{
    // The loop runs over the size of `a`, so callers must first make sure that `b` has the same
    // size. With `outside` given, a differing pixel inside the band is not counted, and what
    // remains are the differences that edge drawing cannot explain.
    std::uint64_t count = 0;
    for (std::int32_t y = 0; y < a.heightPx(); ++y)
        for (std::int32_t x = 0; x < a.widthPx(); ++x)
            if (a.isBlack(x, y) != b.isBlack(x, y) && (outside == nullptr || !outside->near(x, y)))
                ++count;
    return count;
}

// GDI and FreeType place a glyph's edge pixels each their own way: within
// two pixels of the edge.
constexpr std::int32_t kGlyphEdgeReach = 2;

// The Linux assistant and the 64-bit Windows one run with one set of
// switches, each writing its page to a file of its own (the Windows one
// given its path the Windows way).
struct AssistantRuns {
    ProgramResult onLinux;
    ProgramResult onWindows;
};

AssistantRuns RunBothAssistants(const std::vector<std::string>& switches, const std::string& linuxPage,
                                const std::string& windowsPage,
                                const std::map<std::string, std::string>& environment = {})
{
    std::vector<std::string> linuxRun = {ELIPASSIST, LIMPACK, "/p=" + linuxPage};
    std::vector<std::string> windowsRun = {WindowsPath(kWin64 + "elipassist64.exe"),
                                           WindowsPath(kWin64 + "limpack64.dll"), "/p=" + WindowsPath(windowsPage)};
    linuxRun.insert(linuxRun.end(), switches.begin(), switches.end());
    windowsRun.insert(windowsRun.end(), switches.begin(), switches.end());
    return {RunProgram(linuxRun, environment), RunWindows64(windowsRun, environment)};
}

TEST(WindowsModules, ThePluginLibraryExportsExactlyItsThreeNames)
{
    const ProgramResult dump = RunProgram({"/usr/bin/x86_64-w64-mingw32-objdump", "-p", kWin64 + "limpack64.dll"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // If the heading is missing, find gives npos and substr throws std::out_of_range, which gtest
    // reports as a failure of this test.
    const std::string table = dump.out.substr(dump.out.find("[Ordinal/Name Pointer] Table"));
    std::vector<std::string> names;
    // The table ends at the first blank line. Its heading also contains "] ", so lines with
    // "Table" are left out. The name is what follows the bracket.
    for (const std::string& line : OutputLines(table.substr(0, table.find("\n\n"))))
        if (line.find("] ") != std::string::npos && line.find("Table") == std::string::npos)
            names.push_back(line.substr(line.find("] ") + 2));
    // The whole list is compared, so an additional export fails as much as a missing one. The
    // names are in sorted order, as the name table of a PE file is.
    EXPECT_EQ(names, (std::vector<std::string>{"createPlugin", "elipGenerateOPS", "elipLastGenerationError"}));
}

TEST(WindowsWordMask, GdiDrawsTheWordAsFreeTypeDoesButForTheGlyphsEdgePixels)
{
    for (const auto& size : {std::pair<int, int>{4960, 7016}, {7016, 4960}, {2001, 1499}}) {
        const std::string what = std::to_string(size.first) + " x " + std::to_string(size.second);
        SCOPED_TRACE(what);
        TempDir dir;
        const std::vector<std::string> dimensions = {std::to_string(size.first), std::to_string(size.second)};
        const ProgramResult fromLinux = RunProgram({WORDMASK_DUMP, dimensions[0], dimensions[1], dir.file("linux.pbm")});
        const ProgramResult fromWindows = RunWindows64(
            {WindowsPath(kWin64 + "wordmask_dump.exe"), dimensions[0], dimensions[1],
             WindowsPath(dir.file("windows.pbm"))});
        ASSERT_EQ(fromLinux.exitCode, 0) << fromLinux.err;
        ASSERT_EQ(fromWindows.exitCode, 0) << fromWindows.err;
        const PatternImage linuxMask = ReadPbm(dir.file("linux.pbm"));
        const PatternImage windowsMask = ReadPbm(dir.file("windows.pbm"));
        ASSERT_EQ(windowsMask.widthPx(), linuxMask.widthPx());
        ASSERT_EQ(windowsMask.heightPx(), linuxMask.heightPx());
        const EdgeBand band(linuxMask, kGlyphEdgeReach);
        const std::uint64_t differing = DifferingPixels(linuxMask, windowsMask);
        std::printf("word mask %s: %.3f %% of the pixels differ\n", what.c_str(),
                    100.0 * static_cast<double>(differing) / size.first / size.second);
        EXPECT_GT(differing, 0u);  // two font engines, not one drawn twice
        EXPECT_EQ(DifferingPixels(linuxMask, windowsMask, &band), 0u) << "of " << differing << " differing pixels";
    }
}

TEST(WindowsAssistant, PagesCarryTheLinuxPagesRecord)
{
    const struct {
        const char* what;
        std::vector<std::string> switches;
        bool patternList;
    } cases[] = {
        {"A4 portrait, model 0 dark", {"/m=0", "/d=1", "/w=4960", "/h=7016"}, false},
        {"A4 landscape, model 7 light", {"/m=7", "/d=0", "/w=4960", "/h=7016", "/o=1"}, false},
        {"odd size, model 12 dark", {"/m=12", "/d=1", "/w=2001", "/h=1499"}, false},
        {"odd size landscape, model 15 light", {"/m=15", "/d=0", "/w=2001", "/h=1499", "/o=1"}, false},
        {"A4 portrait, model 15 dark", {"/m=15", "/d=1", "/w=4960", "/h=7016"}, false},
        {"odd size, model 7 dark", {"/m=7", "/d=1", "/w=2001", "/h=1499"}, false},
        {"A4 portrait, model 12 dark, pattern list", {"/m=12", "/d=1", "/w=4960", "/h=7016"}, true},
        {"A4 landscape, model 12 dark, pattern list", {"/m=12", "/d=1", "/w=4960", "/h=7016", "/o=1"}, true},
        {"odd size landscape, model 12 dark, pattern list", {"/m=12", "/d=1", "/w=2001", "/h=1499", "/o=1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir linuxDir, windowsDir;
        if (c.patternList) {
            WriteFileBytes(linuxDir.file("Qvxlim.xml"), kPatternList);
            WriteFileBytes(windowsDir.file("Qvxlim.xml"), kPatternList);
        }
        std::vector<std::string> common = {"/s=Wine 01", "/n=SN0042", "/j=Extra text"};
        common.insert(common.end(), c.switches.begin(), c.switches.end());
        const AssistantRuns runs = RunBothAssistants(common, linuxDir.file("page.lim"), windowsDir.file("page.lim"),
                                                     {{"KORAL_LIM_TEST", ""}});
        ASSERT_EQ(runs.onLinux.exitCode, 0) << runs.onLinux.err;
        ASSERT_EQ(runs.onWindows.exitCode, 0) << runs.onWindows.err;

        const std::string patternList = c.patternList ? linuxDir.file("Qvxlim.xml") : "";
        const nlohmann::json record = ReadRecord(windowsDir.file("page.lim"), patternList);
        EXPECT_EQ(record, ReadRecord(linuxDir.file("page.lim"), patternList));
        EXPECT_EQ(record.value("tracking_text", ""), "Wine 01");

        const PatternImage linuxPage = ReadPatternFile(linuxDir.file("page.lim"));
        const PatternImage windowsPage = ReadPatternFile(windowsDir.file("page.lim"));
        ASSERT_EQ(windowsPage.widthPx(), linuxPage.widthPx());
        ASSERT_EQ(windowsPage.heightPx(), linuxPage.heightPx());

        const double share = static_cast<double>(DifferingPixels(linuxPage, windowsPage)) /
                             linuxPage.widthPx() / linuxPage.heightPx();
        std::printf("%s: %.3f %% of the pixels differ\n", c.what, 100.0 * share);
        // A module near the word's edge that takes the other cells can turn
        // a whole block from data to drawing (or back), and the code's stream
        // then goes on one block later: a share of the page, never most of it.
        EXPECT_LT(share, 0.01);
    }
}

// Without the test switch the record carries the machine's adapter address
// and user: Wine hands on the host's, which the Linux assistant reads too.
TEST(WindowsAssistant, TheRecordCarriesTheAdapterAndUserWineReports)
{
    ::unsetenv("KORAL_LIM_TEST");
    TempDir dir;
    const std::vector<std::string> switches = {"/m=12", "/d=1", "/w=2400", "/h=3000"};
    const AssistantRuns runs = RunBothAssistants(switches, dir.file("linux.lim"), dir.file("windows.lim"));
    ASSERT_EQ(runs.onLinux.exitCode, 0) << runs.onLinux.err;
    ASSERT_EQ(runs.onWindows.exitCode, 0) << runs.onWindows.err;

    const nlohmann::json windowsRecord = ReadRecord(dir.file("windows.lim"), "");
    const nlohmann::json linuxRecord = ReadRecord(dir.file("linux.lim"), "");
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(windowsRecord.value("user_name", ""), user->pw_name);
    EXPECT_EQ(windowsRecord.value("adapter_address", ""), linuxRecord.value("adapter_address", ""));
    EXPECT_EQ(windowsRecord.value("adapter_address", "").size(), 12u);
}

// The tracking texts reach the ANSI code page through the system's best-fit
// mapping on Windows: a look-alike where the code page has one. The Linux
// converter has none and writes '?'.
TEST(WindowsAssistant, TheTextsTakeTheSystemsBestFitOnWindowsAndQuestionMarksOnLinux)
{
    TempDir dir;
    const std::string text = "\xC4\x80\xC5\x81\xE2\x88\x92x \xE6\x97\xA5";  // A and L of other scripts, minus, CJK
    const std::vector<std::string> switches = {"/m=12", "/d=1", "/w=2400", "/h=3000", "/s=" + text, "/j=" + text};
    const AssistantRuns runs = RunBothAssistants(switches, dir.file("linux.lim"), dir.file("windows.lim"),
                                                 {{"KORAL_LIM_TEST", ""}, {"LIM_ANSI_CODEPAGE", "1252"}});
    ASSERT_EQ(runs.onLinux.exitCode, 0) << runs.onLinux.err;
    ASSERT_EQ(runs.onWindows.exitCode, 0) << runs.onWindows.err;

    const nlohmann::json windowsRecord = ReadRecord(dir.file("windows.lim"), "");
    const nlohmann::json linuxRecord = ReadRecord(dir.file("linux.lim"), "");
    EXPECT_EQ(windowsRecord.value("tracking_text", ""), "AL-x ?");
    EXPECT_EQ(windowsRecord.value("extra_text", ""), "AL-x ?");
    EXPECT_EQ(linuxRecord.value("tracking_text", ""), "???x ?");
    EXPECT_EQ(linuxRecord.value("extra_text", ""), "???x ?");
}

TEST(WindowsAssistant, ExitCodesAndMessagesAreTheLinuxOnes)
{
    TempDir dir;
    const std::string out = dir.file("page.lim");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        {"no plug-in", {}, 2, "usage"},
        {"a missing library", {WindowsPath(dir.file("missing.dll")), "/p=" + WindowsPath(out)}, 3, "missing.dll"},
        {"a library without the export", {WindowsPath(kWin64 + "drvframe64.dll"), "/p=" + WindowsPath(out)}, 4,
         "elipGenerateOPS"},
        {"a bad number", {WindowsPath(kWin64 + "limpack64.dll"), "/m=twelve", "/p=" + WindowsPath(out)}, 2,
         "\"twelve\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {WindowsPath(kWin64 + "elipassist64.exe")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult run = RunWindows64(arguments, {{"KORAL_LIM_TEST", ""}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(FileExists(out));
    }
}

TEST(WindowsAssistant, TheThirtyTwoBitModulesWriteTheSamePageAndRefuseTheOtherClass)
{
    if (!Windows32TreeBuilt())
        GTEST_SKIP() << "the 32-bit Windows tree is not built: " << kWin32;
    TempDir dir64, dir32;
    const std::vector<std::string> switches = {"/s=Wine 01", "/n=SN0042", "/m=12", "/d=1", "/w=2001", "/h=1499"};
    std::vector<std::string> run64 = {WindowsPath(kWin64 + "elipassist64.exe"), WindowsPath(kWin64 + "limpack64.dll"),
                                      "/p=" + WindowsPath(dir64.file("page.lim"))};
    // The 32-bit plug-in in a folder of its own with the framework libraries
    // it needs, named with '/' (the loader looks for its neighbours beside
    // it), the assistant in another folder with its run-time libraries.
    ASSERT_TRUE(MakeFolder(dir32.file("plug ins")) && MakeFolder(dir32.file("app")));
    for (const char* module : {"limpack32.dll", "devlink32.dll", "drvframe32.dll"})
        WriteFileBytes(dir32.file("plug ins/") + module, ReadFileBytes(kWin32 + module));
    for (const char* module : {"elipassist32.exe", "drvframe32.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll"})
        WriteFileBytes(dir32.file("app/") + module, ReadFileBytes(kWin32 + module));
    const std::string slashed = "Z:" + dir32.file("plug ins/limpack32.dll");
    std::vector<std::string> run32 = {WindowsPath(dir32.file("app/elipassist32.exe")), slashed,
                                      "/p=" + WindowsPath(dir32.file("page.lim"))};
    run64.insert(run64.end(), switches.begin(), switches.end());
    run32.insert(run32.end(), switches.begin(), switches.end());
    ASSERT_EQ(RunWindows64(run64, {{"KORAL_LIM_TEST", ""}}).exitCode, 0);
    const ProgramResult thirtyTwo = RunWindows32(run32, {{"KORAL_LIM_TEST", ""}});
    ASSERT_EQ(thirtyTwo.exitCode, 0) << thirtyTwo.err;
    EXPECT_TRUE(ReadFileBytes(dir64.file("page.lim")) == ReadFileBytes(dir32.file("page.lim")));

    // The loader's message names the library where the system's text has
    // its insert.
    const ProgramResult wrongClass64 = RunWindows64({WindowsPath(kWin64 + "elipassist64.exe"),
                                                     WindowsPath(kWin32 + "limpack32.dll"),
                                                     "/p=" + WindowsPath(dir64.file("other.lim"))});
    EXPECT_EQ(wrongClass64.exitCode, 3) << wrongClass64.err;
    EXPECT_NE(wrongClass64.err.find("limpack32.dll"), std::string::npos) << wrongClass64.err;
    EXPECT_EQ(wrongClass64.err.find("%1"), std::string::npos) << wrongClass64.err;
    const ProgramResult wrongClass32 = RunWindows32({WindowsPath(kWin32 + "elipassist32.exe"),
                                                     WindowsPath(kWin64 + "limpack64.dll"),
                                                     "/p=" + WindowsPath(dir32.file("other.lim"))});
    EXPECT_EQ(wrongClass32.exitCode, 3) << wrongClass32.err;
    EXPECT_NE(wrongClass32.err.find("limpack64.dll"), std::string::npos) << wrongClass32.err;
    EXPECT_EQ(wrongClass32.err.find("%1"), std::string::npos) << wrongClass32.err;
}

} // namespace

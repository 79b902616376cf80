// The 32-bit assistant and plug-in against the 64-bit ones: the same pattern
// files byte for byte, and a plug-in of the other class refused by the loader.
// Built in the 32-bit tree when it knows the 64-bit tree beside it.
#include "support/RunProgram.h"
#include "support/SamplePatternList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both builds get the same texts through here, so a difference between their files cannot come
// from the input. Only the programs, the output path and the case's switches vary.
ProgramResult Generate(const char* assistant, const char* plugin, const std::string& output,
                       const std::vector<std::string>& switches)
{
    std::vector<std::string> arguments = {assistant, plugin, "/p=" + output, "/s=Bitness 01", "/n=SN0042",
                                          "/j=Extra text"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    return RunProgram(arguments, {{"KORAL_LIM_TEST", ""}});
}

TEST(BitnessTest, TheThirtyTwoBitBuildWritesTheSamePatternFiles)
{
    // The odd widths end a row inside a byte: 1237 is 154 bytes and 5 bits, 2001 is 250 bytes and
    // 1 bit. Differences in rounding or padding between the builds would show there.
    const struct {
        const char* what;
        std::vector<std::string> switches;
        bool patternList;
    } cases[] = {
        {"A4 portrait, model 12 dark", {"/m=12", "/d=1", "/w=4960", "/h=7016"}, false},
        {"A4 landscape, model 12 light", {"/m=12", "/d=0", "/w=4960", "/h=7016", "/o=1"}, false},
        {"odd size, model 0 dark", {"/m=0", "/d=1", "/w=1237", "/h=913"}, false},
        {"odd size landscape, model 7 light", {"/m=7", "/d=0", "/w=1237", "/h=913", "/o=1"}, false},
        {"odd size, model 15 dark", {"/m=15", "/d=1", "/w=2001", "/h=1499"}, false},
        {"pattern list beside the output, dark", {"/m=12", "/d=1", "/w=1237", "/h=913"}, true},
        {"pattern list beside the output, light landscape", {"/m=12", "/d=0", "/w=1237", "/h=913", "/o=1"}, true},
        {"pattern list without the model's section", {"/m=3", "/d=1", "/w=1237", "/h=913"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each build, new for each case: the pattern list is looked for beside the
        // output, so a shared folder would carry one case's list into the next, and one build's
        // page would replace the other's.
        TempDir dir64, dir32;
        // The list has to be in place before the runs, and the same in both folders.
        if (c.patternList) {
            WriteFileBytes(dir64.file("Qvxlim.xml"), kPatternList);
            WriteFileBytes(dir32.file("Qvxlim.xml"), kPatternList);
        }
        const ProgramResult run64 = Generate(ELIPASSIST64, LIMPACK64, dir64.file("page.lim"), c.switches);
        const ProgramResult run32 = Generate(ELIPASSIST32, LIMPACK32, dir32.file("page.lim"), c.switches);
        // A failed ASSERT leaves the whole test, so the later cases are not run.
        ASSERT_EQ(run64.exitCode, 0) << run64.err;
        ASSERT_EQ(run32.exitCode, 0) << run32.err;
        const std::string bytes64 = ReadFileBytes(dir64.file("page.lim"));
        // Two empty files would compare equal; this demands more than the 20 bytes a page has
        // besides its rows.
        ASSERT_GT(bytes64.size(), 20u);
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing both files, which
        // for the A4 cases are over 4 MB of binary data each.
        EXPECT_TRUE(bytes64 == ReadFileBytes(dir32.file("page.lim")));
    }
}

TEST(BitnessTest, APluginOfTheOtherClassIsRefusedByTheLoader)
{
    const struct {
        const char* assistant;
        const char* plugin;
        // The loader names the class of the library it refuses, not the one it wanted: the 64-bit
        // assistant given the 32-bit plug-in reports ELFCLASS32.
        const char* loaderSays;
    } cases[] = {
        {ELIPASSIST64, LIMPACK32, "wrong ELF class: ELFCLASS32"},
        {ELIPASSIST32, LIMPACK64, "wrong ELF class: ELFCLASS64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assistant);
        TempDir dir;
        const ProgramResult run = Generate(c.assistant, c.plugin, dir.file("page.lim"), {"/w=100", "/h=100"});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find(c.plugin), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.loaderSays), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The refusal comes before any entry can be called, so not even a partial or temporary
        // file may be in the output folder.
        EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
    }
}

} // namespace

#include "AssistantRunFixture.h"
#include "support/SystemPath.h"
#include "assistant/AssistantRun.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(AssistantRunTest, OnlyThePluginPathCallsTheEntryWithTheDefaults)
{
    const ProgramResult result = Run({SystemPath(RECORDING_PLUGIN)});
    EXPECT_EQ(ReadFileBytes(record()), "1\n0\n\n\n\n\n0\n0\n0\n");
    EXPECT_EQ(result.exitCode, kExitNotWritten);  // nothing to write to
    EXPECT_NE(result.err.find("no pattern file written"), std::string::npos) << result.err;
}

TEST_F(AssistantRunTest, PassesTheNineValuesInOrderAndSucceedsWhenTheFileIsWritten)
{
    const std::string out = dir.file("page.lim");
    const ProgramResult result =
        Run({SystemPath(RECORDING_PLUGIN), "/w=4960", "/o=1", "/p=" + out, "/m=12", "/d=1", "/s=Track", "/n=SN9",
             "/j=Extra", "/h=7016", "/Q=x"},
            true);
    EXPECT_EQ(ReadFileBytes(record()), "12\n1\nTrack\n" + out + "\nSN9\nExtra\n4960\n7016\n1\n");
    EXPECT_EQ(result.exitCode, kExitWritten) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
}

TEST_F(AssistantRunTest, AnOldFileThatWasNotRewrittenIsNoSuccess)
{
    const std::string out = dir.file("page.lim");
    WriteFileBytes(out, "old");
    struct stat before {};
    stat(out.c_str(), &before);

    ProgramResult result = Run({SystemPath(RECORDING_PLUGIN), "/p=" + out});
    EXPECT_EQ(result.exitCode, kExitNotWritten);
    EXPECT_NE(result.err.find(out), std::string::npos) << result.err;

    result = Run({SystemPath(RECORDING_PLUGIN), "/p=" + out}, true);
    EXPECT_EQ(result.exitCode, kExitWritten) << result.err;
}

TEST_F(AssistantRunTest, FailuresGiveOneLineAndTheirExitCode)
{
    const std::string missing = dir.file("missing.so");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string mentions;
        bool entryCalled;
    } cases[] = {
        {{}, kExitUsage, "usage: elipassist", false},
        {{missing, "/p=" + dir.file("a.lim")}, kExitLoadFailed, missing, false},
        {{SystemPath(NO_ENTRY_PLUGIN), "/p=" + dir.file("a.lim")}, kExitNoEntry, "elipGenerateOPS", false},
        {{SystemPath(RECORDING_PLUGIN), "/w=wide"}, kExitUsage, "/w=", false},
        {{SystemPath(RECORDING_PLUGIN), "/p=" + dir.file("no/such/dir/a.lim")}, kExitNotWritten, dir.file("no/such/dir") + " does not exist", true},
        {{SystemPath(RECORDING_PLUGIN)}, kExitNotWritten, "no output path given", true},
        {{SystemPath(RECORDING_PLUGIN), "/p=" + dir.path()}, kExitNotWritten, "the output path is a directory", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        unlink(record().c_str());
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(FileExists(record()), c.entryCalled);
    }
}

// The real plug-in library, end to end: a page is written, and a page that
// cannot be made is reported with the non-zero exit.
TEST_F(AssistantRunTest, GeneratesAPatternFileWithThePlugIn)
{
    const std::map<std::string, std::string> environment{{"KORAL_LIM_TEST", ""}};
    const std::string out = dir.file("page.lim");
    ProgramResult result = RunProgram({SystemPath(ELIPASSIST), SystemPath(LIMPACK), "/m=12", "/d=1", "/s=Tracking", "/w=1200", "/h=900",
                                       "/p=" + out},
                                      environment);
    EXPECT_EQ(result.exitCode, kExitWritten) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string page = ReadFileBytes(out);
    ASSERT_EQ(page.size(), 20u + 152u * 900u);
    EXPECT_EQ(page.substr(0, 4), "\x1BLIM");

    for (const char* size : {"/w=0", "/w=-4960", "/w=200000"}) {
        SCOPED_TRACE(size);
        const std::string bad = dir.file("bad.lim");
        result = RunProgram({SystemPath(ELIPASSIST), SystemPath(LIMPACK), size, "/h=200000", "/p=" + bad}, environment);
        EXPECT_EQ(result.exitCode, kExitNotWritten);
        EXPECT_FALSE(FileExists(bad));
    }
}


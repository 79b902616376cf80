#include "AssistantRunFixture.h"
#include "assistant/AssistantRun.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// The real plug-in says why it wrote nothing, and the assistant passes the
// reason on in its one line.
TEST_F(AssistantRunTest, ThePlugInsReasonIsNamed)
{
    const std::string out = dir.file("page.lim");
    const std::string list = dir.file("Qvxlim.xml");
    const std::string fifo = dir.file("out.fifo");
    const struct {
        const char* what;
        std::vector<std::string> switches;
        std::map<std::string, std::string> environment;
        std::function<void()> prepare;
        std::string mentions;
    } cases[] = {
        {"output is a directory", {"/p=" + dir.path()}, {}, [] {}, "Is a directory"},
        {"model too high", {"/m=16", "/p=" + out}, {}, [] {}, "model index 16 is outside 0 to 15"},
        {"model negative", {"/m=-1", "/p=" + out}, {}, [] {}, "model index -1 is outside 0 to 15"},
        {"screen resolution", {"/p=" + out}, {{"LIM_SCREEN_DPI", "100000"}}, [] {}, "100000 dpi (LIM_SCREEN_DPI)"},
        {"pattern list not XML", {"/p=" + out}, {}, [&] { WriteFileBytes(list, "<?xml"); },
         "pattern list file " + list + ": not XML"},
        {"pattern list a FIFO", {"/p=" + out}, {}, [&] { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); },
         "pattern list file " + list + ": not a regular file"},
        // An output that is not a file is never replaced by one, nor one a link names.
        {"output a FIFO", {"/p=" + fifo}, {}, [&] { ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0); },
         "cannot write the pattern file: not a regular file"},
        {"output a link to a FIFO", {"/p=" + dir.file("link.lim")}, {},
         [&] { ASSERT_EQ(symlink(fifo.c_str(), dir.file("link.lim").c_str()), 0); },
         "cannot write the pattern file: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        std::vector<std::string> arguments{ELIPASSIST, LIMPACK, "/w=1200", "/h=900"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        std::map<std::string, std::string> environment = c.environment;
        environment["KORAL_LIM_TEST"] = "";
        const ProgramResult result = RunProgram(arguments, environment);
        EXPECT_EQ(result.exitCode, kExitNotWritten);
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(FileExists(out));
        unlink(list.c_str());
    }
}

// Pattern files carry the user name and the adapter address: they are
// created as any new file is, the umask taking its bits away.
TEST_F(AssistantRunTest, PatternFilesHonourTheUmask)
{
    const std::string out = dir.file("page.lim");
    const mode_t saved = umask(077);
    const ProgramResult result =
        RunProgram({ELIPASSIST, LIMPACK, "/w=1200", "/h=900", "/p=" + out}, {{"KORAL_LIM_TEST", ""}});
    umask(saved);
    ASSERT_EQ(result.exitCode, kExitWritten) << result.err;
    struct stat info {};
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A run ended by a signal while it writes leaves no temporary file, and the
// parent still sees the signal. (On a busy machine the run may finish between
// the temporary file being seen and the signal arriving: it is tried again,
// and whatever the timing no temporary file may stay.)
TEST_F(AssistantRunTest, InterruptedRunLeavesNoTemporaryFile)
{
    const auto temporaryFiles = [&] {
        std::vector<std::string> names;
        for (const std::string& name : DirectoryEntries(dir.path()))
            if (name.rfind(".page.lim.", 0) == 0)
                names.push_back(name);
        return names;
    };
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        bool interrupted = false;
        for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
            bool signalled = false;
            const ProgramResult result = RunProgramUntil(
                {ELIPASSIST, LIMPACK, "/w=30000", "/h=30000", "/p=" + dir.file("page.lim")}, {{"KORAL_LIM_TEST", ""}},
                [&] { return !temporaryFiles().empty(); }, signalNumber, signalled);
            EXPECT_TRUE(temporaryFiles().empty());
            interrupted = signalled && result.exitCode == 128 + signalNumber;
            if (interrupted) {
                EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
            }
            unlink(dir.file("page.lim").c_str());
        }
        EXPECT_TRUE(interrupted) << "no run was caught while writing";
    }
}

// A path with bytes that are not UTF-8 is refused: converting it would put
// U+FFFD in their place and overwrite the file of that other name.
TEST_F(AssistantRunTest, PathThatIsNotUtf8IsRefusedNotWrittenElsewhere)
{
    const std::string lookalike = dir.file("page\xEF\xBF\xBD.lim");  // U+FFFD where the bad byte is
    WriteFileBytes(lookalike, "unrelated");
    const ProgramResult result =
        RunProgram({ELIPASSIST, LIMPACK, "/w=1200", "/h=900", "/p=" + dir.file("page\xFF.lim")}, {{"KORAL_LIM_TEST", ""}});
    EXPECT_EQ(result.exitCode, kExitUsage);
    EXPECT_NE(result.err.find("/p= is not UTF-8"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(lookalike), "unrelated");
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"page\xEF\xBF\xBD.lim"});
}

// Only a command line of bytes can carry bytes that are not UTF-8 (Windows
// hands a program UTF-16).
TEST_F(AssistantRunTest, AnOutputPathThatIsNotUtf8IsAUsageError)
{
    const ProgramResult result = Run({RECORDING_PLUGIN, "/p=" + dir.file("bad\xff.lim")});
    EXPECT_EQ(result.exitCode, kExitUsage);
    EXPECT_NE(result.err.find("/p= is not UTF-8"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(FileExists(record()));
}

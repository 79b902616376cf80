#include "platform/io/AtomicFile.h"
#include "platform/io/PendingFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Tess::Platform::AtomicFileWriter;

namespace {

// What a child process has done when the signal reaches it.
enum class Stage { Opened, Written, Committed };

// Runs, in a child, a writer up to `stage` and then sends it `signalNumber`;
// gives the child's wait status.
int InterruptedWriter(const std::string& target, Stage stage, int signalNumber)
{
    const pid_t child = ::fork();
    if (child == 0) {
        Tess::Platform::removePendingFilesOnInterrupt();
        AtomicFileWriter file;
        if (!file.open(target.c_str()))
            ::_exit(10);
        if (stage != Stage::Opened && !file.write(std::string(100000, 'p')))
            ::_exit(11);
        if (stage == Stage::Committed && !file.commit())
            ::_exit(12);
        ::raise(signalNumber);
        ::_exit(13);  // not reached: the signal ends the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// An interrupt part way removes the temporary file and still ends the
// process by its signal; a committed file stays, and so does a file the
// process did not write.
TEST(PendingFiles, InterruptRemovesTemporaryFilesOnly)
{
    const struct {
        Stage stage;
        int signalNumber;
        bool targetExists;
    } cases[] = {
        {Stage::Opened, SIGTERM, false},   {Stage::Written, SIGTERM, false}, {Stage::Written, SIGINT, false},
        {Stage::Written, SIGHUP, false},   {Stage::Committed, SIGTERM, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(static_cast<int>(c.stage)) + ", signal " +
                     std::to_string(c.signalNumber));
        TempDir dir;
        WriteFileBytes(dir.file("unrelated"), "keep");
        const int status = InterruptedWriter(dir.file("page.lim"), c.stage, c.signalNumber);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signalNumber);
        const std::vector<std::string> expected =
            c.targetExists ? std::vector<std::string>{"page.lim", "unrelated"} : std::vector<std::string>{"unrelated"};
        EXPECT_EQ(DirectoryEntries(dir.path()), expected);
    }
}

// A signal the process ignores stays ignored.
TEST(PendingFiles, IgnoredSignalStaysIgnored)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);
        Tess::Platform::removePendingFilesOnInterrupt();
        ::raise(SIGHUP);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

#include "AtomicFileWays.h"
#include "platform/io/AtomicFile.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <vector>

using Tess::Platform::AtomicFileWriter;
using Tess::Platform::writeFileAtomically;

namespace {

unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

std::string Octal(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%03o", value);
    return text;
}

// Sets the process umask for the scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t saved_;
};

// The file gets the mode asked for less the umask, new or replacing a file
// of another mode; with no mode given, 0666 less the umask.
TEST(AtomicFile, ModeIsTheOneAskedForLessTheUmask)
{
    const struct {
        mode_t umask;
        unsigned mode;
        unsigned expected;
    } cases[] = {{077, 0644, 0600}, {077, 0666, 0600}, {000, 0600, 0600}, {000, 0644, 0644}, {022, 0666, 0644},
                 {027, 0664, 0640}};
    TempDir dir;
    for (const WriteWay& way : kWays) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", umask " + Octal(c.umask) + ", mode " + Octal(c.mode));
            const ScopedUmask mask(c.umask);
            const std::string path = dir.file("new");
            ASSERT_TRUE(way.write(path, "fresh", c.mode));
            EXPECT_EQ(ModeOf(path), c.expected);
            ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
            ASSERT_TRUE(way.write(path, "again", c.mode));
            EXPECT_EQ(ModeOf(path), c.expected);
            ASSERT_EQ(::unlink(path.c_str()), 0);
        }
    }
    const ScopedUmask mask(077);
    ASSERT_TRUE(writeFileAtomically(dir.file("default").c_str(), "x"));
    EXPECT_EQ(ModeOf(dir.file("default")), 0600u);
}

// A write that cannot be completed returns false with the system's reason in
// errno, leaves the folder as it was (an old file whole, no temporary file)
// and fails every later call of the writer.
TEST(AtomicFile, FailureLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    WriteFileBytes(dir.file("old"), "old content");
    WriteFileBytes(dir.file("plain"), "x");
    ASSERT_EQ(::mkdir(dir.file("taken").c_str(), 0755), 0);
    const std::vector<std::string> before = DirectoryEntries(dir.path());

    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir.file("missing/file"), ENOENT},  // no such folder
        {dir.file("plain/file"), ENOTDIR},   // a file where the folder should be
        {dir.file("taken"), EISDIR},         // a directory at the target: the rename fails
        {"", ENOENT},
    };
    for (const WriteWay& way : kWays) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.path);
            errno = 0;
            EXPECT_FALSE(way.write(c.path, "new content", 0644));
            EXPECT_EQ(errno, c.error) << std::strerror(errno);
            EXPECT_EQ(DirectoryEntries(dir.path()), before);
            EXPECT_TRUE(DirectoryEntries(dir.file("taken")).empty());
        }
    }

    // Failing part way: a file size limit stops the data, even for root.
    int error = 0;
    bool laterWrite = true;
    bool laterCommit = true;
    {
        const ScopedFileSizeLimit limit(256);
        ASSERT_TRUE(limit.applied());
        AtomicFileWriter file;
        const bool opened = file.open(dir.file("old").c_str());
        const std::string big(4096, 'n');
        errno = 0;
        const bool written = file.write(big);
        error = errno;
        laterWrite = file.write("x", 1);
        laterCommit = file.commit();
        EXPECT_TRUE(opened);
        EXPECT_FALSE(written);
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(error, EFBIG) << std::strerror(error);
    EXPECT_FALSE(laterWrite);
    EXPECT_FALSE(laterCommit);
    EXPECT_EQ(ReadFileBytes(dir.file("old")), "old content");
    EXPECT_EQ(DirectoryEntries(dir.path()), before);

    // A writer dropped without commit() leaves the old file too.
    {
        AtomicFileWriter file;
        ASSERT_TRUE(file.open(dir.file("old").c_str()));
        ASSERT_TRUE(file.write("abandoned"));
    }
    EXPECT_EQ(ReadFileBytes(dir.file("old")), "old content");
    EXPECT_EQ(DirectoryEntries(dir.path()), before);
}

// Nodes that are not files, at the target or at the end of its links, are
// never replaced (renamed over, they would vanish and nothing reach what they
// stand for); the refusal has its own reason.
TEST(AtomicFile, ADeviceAFifoOrASocketIsNeverReplaced)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::symlink("fifo", dir.file("link-to-fifo").c_str()), 0);
    std::vector<std::string> nodes = {"fifo", "socket", "link-to-fifo"};
    // A character device of our own (the null device's numbers), where the
    // system lets us make one.
    if (::mknod(dir.file("nulldev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        nodes.push_back("nulldev");
    const std::vector<std::string> before = DirectoryEntries(dir.path());
    for (const WriteWay& way : kWays) {
        for (const std::string& node : nodes) {
            SCOPED_TRACE(std::string(way.name) + ", " + node);
            struct stat was {};
            ASSERT_EQ(::lstat(dir.file(node).c_str(), &was), 0);
            errno = 0;
            EXPECT_FALSE(way.write(dir.file(node), "new content", 0644));
            EXPECT_EQ(errno, Tess::Platform::kNotRegularFileError) << std::strerror(errno);
            struct stat now {};
            ASSERT_EQ(::lstat(dir.file(node).c_str(), &now), 0);
            EXPECT_EQ(now.st_mode, was.st_mode);
            EXPECT_EQ(now.st_ino, was.st_ino);
            EXPECT_EQ(DirectoryEntries(dir.path()), before);
        }
    }
    ::close(listening);
    EXPECT_NE(std::string(Tess::Platform::describeWriteError(Tess::Platform::kNotRegularFileError))
                  .find("not a regular file"),
              std::string::npos);
}

// A symbolic link stays; the file it names (through relative and absolute
// links, chains of them) is replaced in its own folder, or created there when
// missing. A loop of links fails.
TEST(AtomicFile, ASymbolicLinkIsFollowedToTheFileItNames)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("links").c_str(), 0755), 0);
    WriteFileBytes(dir.file("real/file"), "old");
    ASSERT_EQ(::symlink("../real/file", dir.file("links/relative").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("real/file").c_str(), dir.file("links/absolute").c_str()), 0);
    ASSERT_EQ(::symlink("relative", dir.file("links/chain").c_str()), 0);
    ASSERT_EQ(::symlink("../real/new", dir.file("links/dangling").c_str()), 0);
    for (const WriteWay& way : kWays) {
        for (const char* link : {"relative", "absolute", "chain"}) {
            SCOPED_TRACE(std::string(way.name) + ", " + link);
            const std::string text = std::string(way.name) + " through " + link;
            ASSERT_TRUE(way.write(dir.file(std::string("links/") + link), text, 0644)) << std::strerror(errno);
            EXPECT_EQ(ReadFileBytes(dir.file("real/file")), text);
            EXPECT_EQ(DirectoryEntries(dir.file("real")), (std::vector<std::string>{"file"}));
            EXPECT_EQ(DirectoryEntries(dir.file("links")),
                      (std::vector<std::string>{"absolute", "chain", "dangling", "relative"}));
        }
    }
    ASSERT_TRUE(writeFileAtomically(dir.file("links/dangling").c_str(), "created"));
    EXPECT_EQ(ReadFileBytes(dir.file("real/new")), "created");
    struct stat link {};
    ASSERT_EQ(::lstat(dir.file("links/dangling").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    ASSERT_EQ(::symlink("loop-b", dir.file("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", dir.file("loop-b").c_str()), 0);
    errno = 0;
    EXPECT_FALSE(writeFileAtomically(dir.file("loop-a").c_str(), "x"));
    EXPECT_EQ(errno, ELOOP);
}

} // namespace

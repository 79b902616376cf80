/*
 * Builds one temporary directory holding two regular files, a folder and a FIFO, then runs a table
 * of names and size limits through both readRegularFile and openRegularFile. Each row states the
 * outcome of the read, and the expected outcome of the open is derived from that same row.
 */
#include "platform/io/FileRead.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

using Tess::Platform::FileContents;

// Every outcome of reading a file whole, with what a caller words its message
// from. A FIFO without a writer must be refused at once, not waited on.
TEST(FileReadTest, EachOutcomeCarriesItsFailureAndReason)
{
    TempDir dir;
    WriteFileBytes(dir.file("four"), "abcd");
    WriteFileBytes(dir.file("empty"), "");
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);

    // The limit is inclusive: the 4 bytes of "four" pass at 4 and fail at 3, and an empty file
    // passes at 0. "absent" and "four/below" both fail as Open, but only ENOENT counts as missing.
    // A refusal by size or file type carries no system error.
    const struct {
        const char* name;
        std::size_t maxBytes;
        FileContents::Failure failure;
        bool missing;
        int systemError;
        const char* error;
        const char* bytes;
    } cases[] = {
        {"four", 4, FileContents::Failure::None, false, 0, "", "abcd"},
        {"empty", 0, FileContents::Failure::None, false, 0, "", ""},
        {"four", 3, FileContents::Failure::TooLarge, false, 0, "larger than 3 bytes", ""},
        {"absent", 4, FileContents::Failure::Open, true, ENOENT, "No such file or directory", ""},
        {"four/below", 4, FileContents::Failure::Open, false, ENOTDIR, "Not a directory", ""},
        {"folder", 4, FileContents::Failure::Directory, false, 0, "a directory", ""},
        {"fifo", 4, FileContents::Failure::NotRegular, false, 0, "not a regular file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.maxBytes));
        const FileContents contents = Tess::Platform::readRegularFile(dir.file(c.name).c_str(), c.maxBytes);
        EXPECT_EQ(contents.failure, c.failure);
        EXPECT_EQ(contents.wasRead(), c.failure == FileContents::Failure::None);
        EXPECT_EQ(contents.missing(), c.missing);
        EXPECT_EQ(contents.systemError, c.systemError);
        EXPECT_EQ(contents.error, c.error);
        // A refused read yields no partial data: "four" within 3 bytes gives "", not "abc".
        EXPECT_EQ(contents.bytes, c.bytes);

        // Opening alone refuses the same files, before any limit applies.
        const Tess::Platform::RegularFile file = Tess::Platform::openRegularFile(dir.file(c.name).c_str());
        // TooLarge depends on the caller's limit, which openRegularFile does not take, so "four"
        // within 3 still opens and reports its size of 4.
        const bool opens = c.failure == FileContents::Failure::None || c.failure == FileContents::Failure::TooLarge;
        EXPECT_EQ(file.failure, opens ? FileContents::Failure::None : c.failure);
        EXPECT_EQ(file.fd >= 0, opens);
        EXPECT_EQ(file.systemError, c.systemError);
        if (opens) {
            EXPECT_EQ(file.size, std::string(c.name) == "four" ? 4U : 0U);
        }
    }
}

/*
 * Writes shell links on the POSIX side and checks them in two ways: by handing the saved file to
 * lnkinfo through ReadLnkInfo, and by looking at the raw bytes from encodeShellLink. For text that
 * is too long, saveShellLink returns false whereas the encoder throws. The save tests also list
 * the folder afterwards, since neither a failed nor a finished save may leave a stray file there.
 */
#include "platform/shell/ShellLink.h"

#include "support/LnkInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {

using Tess::Platform::ShellLink;

// Reads a little-endian 32-bit value whatever the host's byte order. The caller must make sure
// that four bytes exist from at onwards. Going through unsigned char keeps a byte such as 0xC0
// from being sign-extended and setting higher bits.
std::uint32_t U32At(const Tess::String& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

struct LinkCase {
    const char* title;
    ShellLink link;
    const char* pathKey;   // lnkinfo's key for the target: "Local path" or "Network path"
    const char* target;    // UTF-8
    const char* description;
    const char* arguments;
    const char* workingDirectory;
    const char* iconLocation;
};

// Every field of each link read back by lnkinfo; "<absent>" where the link
// leaves a part out.
TEST(ShellLinkTest, LnkinfoReadsBackEveryField)
{
    const LinkCase cases[] = {
        {"all fields, drive path",
         {u"C:\\Program Files\\Tool\\tool.exe", u"Tool for the job", u"--mode \"fast run\"",
          u"C:\\Program Files\\Tool", u"C:\\Program Files\\Tool\\tool.ico"},
         "Local path", "C:\\Program Files\\Tool\\tool.exe", "Tool for the job", "--mode \"fast run\"",
         "C:\\Program Files\\Tool", "C:\\Program Files\\Tool\\tool.ico"},
        {"target only",
         {u"D:\\bin\\run.exe", u"", u"", u"", u""},
         "Local path", "D:\\bin\\run.exe", "<absent>", "<absent>", "<absent>", "<absent>"},
        {"network share",
         {u"\\\\server\\share\\apps\\tool.exe", u"Shared tool", u"", u"\\\\server\\share\\apps", u""},
         "Network path", "\\\\server\\share\\apps\\tool.exe", "Shared tool", "<absent>",
         "\\\\server\\share\\apps", "<absent>"},
        {"text outside the ANSI code page",
         {u"C:\\\u30c4\u30fc\u30eb\\\u65e5\u672c.exe", u"\u65e5\u672c \u2013 \u00fc\u00df", u"/\u00e9",
          u"C:\\\u30c4\u30fc\u30eb", u"C:\\\u30c4\u30fc\u30eb\\\u65e5\u672c.exe"},
         "Local path", "C:\\\u30c4\u30fc\u30eb\\\u65e5\u672c.exe", "\u65e5\u672c \u2013 \u00fc\u00df", "/\u00e9",
         "C:\\\u30c4\u30fc\u30eb", "C:\\\u30c4\u30fc\u30eb\\\u65e5\u672c.exe"},
    };
    TempDir dir;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case saves to the same name, so those after the first also replace an existing
        // link.
        const std::string path = dir.file("link.lnk");
        ASSERT_TRUE(Tess::Platform::saveShellLink(c.link, path.c_str()));
        const LnkInfo info = ReadLnkInfo(path);
        ASSERT_TRUE(info.ok) << info.text;
        EXPECT_EQ(info[c.pathKey], c.target) << info.text;
        EXPECT_EQ(info["Description"], c.description);
        EXPECT_EQ(info["Command line arguments"], c.arguments);
        EXPECT_EQ(info["Working directory"], c.workingDirectory);
        EXPECT_EQ(info["Icon location"], c.iconLocation);
        // The cases give no index, so zero is expected throughout, even where no icon is set.
        EXPECT_EQ(info["Icon index"], "0");
    }
}

TEST(ShellLinkTest, HeaderCarriesSizeClassIdAndFlags)
{
    // Only the target and arguments are set, so the flag word must be exactly 0x02 + 0x20 + 0x80 =
    // 0xA2; a flag for an empty field would break the equality.
    ShellLink link;
    link.targetPath = u"C:\\a.exe";
    link.arguments = u"-x";
    const Tess::String bytes = Tess::Platform::encodeShellLink(link);
    // The 0x4C header bytes and the four-byte terminal block are the least a link can hold;
    // stopping here keeps the fixed offsets below inside the string.
    ASSERT_GE(bytes.size(), 0x4Cu + 4u);
    EXPECT_EQ(U32At(bytes, 0), 0x4Cu);
    // 00021401-0000-0000-C000-000000000046
    EXPECT_EQ(bytes.substr(4, 16),
              Tess::String("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
    // HasLinkInfo | HasArguments | IsUnicode
    EXPECT_EQ(U32At(bytes, 0x14), 0x02u | 0x20u | 0x80u);
    EXPECT_EQ(U32At(bytes, 0x38), 0u);   // icon index
    EXPECT_EQ(U32At(bytes, 0x3C), 1u);   // SW_SHOWNORMAL
    EXPECT_EQ(U32At(bytes, bytes.size() - 4), 0u); // terminal block
}

TEST(ShellLinkTest, EmptyLinkIsStillReadable)
{
    TempDir dir;
    const std::string path = dir.file("empty.lnk");
    // With no target there is no path for lnkinfo to show, yet the file must still parse.
    ASSERT_TRUE(Tess::Platform::saveShellLink(ShellLink{}, path.c_str()));
    const LnkInfo info = ReadLnkInfo(path);
    EXPECT_TRUE(info.ok) << info.text;
    EXPECT_FALSE(info.has("Local path"));
    EXPECT_FALSE(info.has("Description"));
}

TEST(ShellLinkTest, TextBeyondCountFieldIsRefusedAndNothingWritten)
{
    ShellLink link;
    link.targetPath = u"C:\\a.exe";
    // 0x10000 is 65536 units, one more than a 16-bit count can hold.
    link.description = Tess::WString(0x10000, u'x');
    EXPECT_THROW(Tess::Platform::encodeShellLink(link), std::length_error);

    TempDir dir;
    EXPECT_FALSE(Tess::Platform::saveShellLink(link, dir.file("long.lnk").c_str()));
    // The refusal must come without even a temporary file left behind.
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());

    link.description.pop_back(); // 65535 units: the largest count
    ASSERT_TRUE(Tess::Platform::saveShellLink(link, dir.file("long.lnk").c_str()));
    EXPECT_EQ(ReadLnkInfo(dir.file("long.lnk"))["Description"].size(), 0xFFFFu);
}

// A save either replaces the file whole or leaves the folder as it was.
TEST(ShellLinkTest, SaveReplacesWholeOrLeavesNothing)
{
    TempDir dir;
    ShellLink link;
    link.targetPath = u"C:\\new.exe";

    const std::string existing = dir.file("old.lnk");
    // The filler is no link, so the target read back below can come only from the new content.
    WriteFileBytes(existing, std::string(5000, 'z'));
    ASSERT_TRUE(Tess::Platform::saveShellLink(link, existing.c_str()));
    EXPECT_EQ(ReadLnkInfo(existing)["Local path"], "C:\\new.exe");
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"old.lnk"});

    // Missing folder; a file where the folder should be; a directory at the
    // link's own path (the rename fails after the data was written).
    const std::string blocker = dir.file("blocker");
    WriteFileBytes(blocker, "x");
    const std::string taken = dir.file("taken.lnk");
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    for (const std::string& path : {dir.file("missing/a.lnk"), blocker + "/a.lnk", taken}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Tess::Platform::saveShellLink(link, path.c_str()));
    }
    // The directory that stood in the way is itself still empty, so the data did not end up inside
    // it.
    EXPECT_TRUE(DirectoryEntries(taken).empty());
    std::vector<std::string> names = DirectoryEntries(dir.path());
    // Directory listings have no fixed order, so sort before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocker", "old.lnk", "taken.lnk"}));
}

} // namespace

/*
 * Checks CreateFileLink from the JSON argument to the link on disk. The fixture makes a desktop
 * and a programs folder for each test and names them in two environment variables. The tests then
 * read one link back field by field, run the shared request table, and try a programs folder that
 * does not exist.
 */
#include "wixbridge/FileLink.h"
#include "wixbridge/FileLinkCases.h"

#include "support/LnkInfo.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The bus method's reading of its argument object, with the two folders
// pointed into a temporary directory.
class FileLinkTest : public ::testing::Test {
protected:
    FileLinkTest()
        : desktopVar("XDG_DESKTOP_DIR", root.file("desktop")),
          programsVar("LIM_COMMON_PROGRAMS_DIR", root.file("programs"))
    {
        mkdir(root.file("desktop").c_str(), 0755);
        mkdir(root.file("programs").c_str(), 0755);
    }

    // Must stay the first member, since the two variables below are initialised from its path.
    TempDir root;
    ScopedEnv desktopVar;
    ScopedEnv programsVar;
};

TEST_F(FileLinkTest, ReadsEveryFieldIntoTheLink)
{
    const WireCore::json fields = WireCore::json::parse(
        R"({"exe_path": "C:\\Program Files\\Tool\\tool.exe", "description": "The tool",)"
        R"( "arguments": "--quiet", "icon": "C:\\Program Files\\Tool\\tool.ico",)"
        R"( "workingdirectory": "C:\\Work", "shortcutname": "Tool \u00e9", "destination": "desktop"})");
    const std::string answer = CreateFileLink(fields);
    ASSERT_EQ(answer, root.file("desktop") + "/Tool \xC3\xA9.lnk");
    const LnkInfo info = ReadLnkInfo(answer);
    EXPECT_EQ(info["Local path"], "C:\\Program Files\\Tool\\tool.exe");
    EXPECT_EQ(info["Description"], "The tool");
    EXPECT_EQ(info["Command line arguments"], "--quiet");
    EXPECT_EQ(info["Working directory"], "C:\\Work");
    EXPECT_EQ(info["Icon location"], "C:\\Program Files\\Tool\\tool.ico");
    EXPECT_EQ(info["Icon index"], "0");
}

TEST_F(FileLinkTest, AnswersPathOrFail)
{
    for (const FileLinkCase& c : kFileLinkCases) {
        SCOPED_TRACE(c.fields);
        const std::string answer = CreateFileLink(WireCore::json::parse(c.fields));
        if (std::string(c.answer) == "fail") {
            EXPECT_EQ(answer, "fail");
            // Both folders can be expected empty only because each successful case removes its
            // link below.
            EXPECT_TRUE(DirectoryEntries(root.file("desktop")).empty());
            EXPECT_TRUE(DirectoryEntries(root.file("programs")).empty());
        } else {
            EXPECT_EQ(answer, root.file(c.answer));
            EXPECT_TRUE(FileExists(answer));
            ::unlink(answer.c_str());
        }
    }
}

TEST_F(FileLinkTest, MissingFolderFails)
{
    // The request names no destination and so goes to the programs folder, the one replaced here.
    ScopedEnv missing("LIM_COMMON_PROGRAMS_DIR", root.file("no-such-folder"));
    EXPECT_EQ(CreateFileLink(WireCore::json::parse(R"({"exe_path": "C:\\a.exe", "description": ""})")), "fail");
}

} // namespace

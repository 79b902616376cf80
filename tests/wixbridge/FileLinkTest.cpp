/*
 * Runs CreateFileLink on parsed JSON and checks both its answer, which is the path of the new .lnk
 * file or the text "fail", and what is left on disk. The fixture makes a desktop and a programs
 * folder in a temporary directory and points two environment variables at them, so the links land
 * there. One test reads a finished link back field by field, a table pairs inputs with answers,
 * and the last test aims the programs variable at a folder that does not exist.
 */
#include "wixbridge/FileLink.h"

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
        // The folders have to exist before a test body runs, since CreateFileLink answers "fail"
        // for a missing one, as MissingFolderFails expects.
        mkdir(root.file("desktop").c_str(), 0755);
        mkdir(root.file("programs").c_str(), 0755);
    }

    // Declared first because members are built in this order and both variables take their paths
    // from it. On the way out it goes last, after the variables.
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
    // A mismatch ends the test here, as the reads below need a real file at this path.
    ASSERT_EQ(answer, root.file("desktop") + "/Tool \xC3\xA9.lnk");
    const LnkInfo info = ReadLnkInfo(answer);
    EXPECT_EQ(info["Local path"], "C:\\Program Files\\Tool\\tool.exe");
    EXPECT_EQ(info["Description"], "The tool");
    EXPECT_EQ(info["Command line arguments"], "--quiet");
    EXPECT_EQ(info["Working directory"], "C:\\Work");
    EXPECT_EQ(info["Icon location"], "C:\\Program Files\\Tool\\tool.ico");
    // No input field gives an index; a bare icon path is stored with index 0.
    EXPECT_EQ(info["Icon index"], "0");
}

TEST_F(FileLinkTest, AnswersPathOrFail)
{
    struct Case {
        const char* fields; // JSON text
        const char* answer; // relative to the temporary directory, or "fail"
    };
    const Case cases[] = {
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "Tool"})", "programs/tool.lnk"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": "elsewhere"})", "programs/tool.lnk"},
        {R"({"exe_path": "C:\\", "description": "Drive"})", "programs/C.lnk"},
        {R"({"description": "Tool"})", "fail"},
        {R"({})", "fail"},
        {R"("C:\\P\\tool.exe")", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "..\\up"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "a\u0001b"})", "fail"},
        // U+0000 in any text field.
        {R"({"exe_path": "C:\\App\u0000\\evil.exe", "description": "", "shortcutname": "App"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "a\u0000b"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "arguments": "-x\u0000"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "icon": "\u0000"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "workingdirectory": "C:\u0000"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "tool\u0000"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": "desktop\u0000"})", "fail"},
        // Names that hide what they are.
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "."})", "fail"},
        {R"({"exe_path": "C:\\P\\..exe", "description": ""})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "tool\u202Etxt.exe"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool\u2066.exe", "description": ""})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": "a\u2029b"})", "fail"},
        // Text fields holding something else than a string.
        {R"({"exe_path": 5, "description": ""})", "fail"},
        {R"({"exe_path": {"path": "C:\\P\\tool.exe"}, "description": ""})", "fail"},
        {R"({"exe_path": null, "description": "", "shortcutname": "tool"})", "fail"},
        {R"({"exe_path": true, "description": "", "shortcutname": "tool"})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": 5})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "arguments": 1})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "icon": {}})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "workingdirectory": false})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "shortcutname": 7})", "fail"},
        {R"({"exe_path": "C:\\P\\tool.exe", "description": "", "destination": 1})", "fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string answer = CreateFileLink(WireCore::json::parse(c.fields));
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        if (std::string(c.answer) == "fail") {
            EXPECT_EQ(answer, "fail");
            // A refusal must leave nothing behind in either folder. The check relies on successful
            // rows deleting their link again.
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
    // Replaces the fixture's value until the end of this test. The JSON names no destination and
    // is otherwise valid, so the missing programs folder is what makes the call fail: it is not
    // created on demand.
    ScopedEnv missing("LIM_COMMON_PROGRAMS_DIR", root.file("no-such-folder"));
    EXPECT_EQ(CreateFileLink(WireCore::json::parse(R"({"exe_path": "C:\\a.exe", "description": ""})")), "fail");
}

} // namespace

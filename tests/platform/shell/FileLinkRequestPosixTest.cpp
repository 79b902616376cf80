/*
 * Runs createFileLink on folders in a temporary directory and reads the links back with
 * ReadLnkInfo. The fixture makes an empty desktop and programs folder for each test and passes
 * their paths in LinkFolders. The answer is the path of the new link, or empty text when the
 * request is refused or the link cannot be written. The tests therefore look at the folders as
 * well as the answer: a failure must leave nothing new behind, and a success only the link itself.
 */
#include "platform/shell/FileLinkRequest.h"

#include "support/LnkInfo.h"
#include "platform/text/TextConversion.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Tess::Platform::FileLinkRequest;
using Tess::Platform::LinkFolders;

// Turns the library's string into a std::string, which can be compared and joined with the paths
// that TempDir gives.
std::string Std(const Tess::String& text)
{
    return std::string(text.data(), text.size());
}

// A desktop and a programs folder, both empty at the start.
class CreateFileLinkTest : public ::testing::Test {
protected:
    CreateFileLinkTest()
    {
        mkdir(root.file("desktop").c_str(), 0755);
        mkdir(root.file("programs").c_str(), 0755);
        folders.desktop = Tess::String(root.file("desktop"));
        folders.commonPrograms = Tess::String(root.file("programs"));
    }

    // Both folders lie directly in root, so a listing of root shows anything written beside them.
    TempDir root;
    LinkFolders folders;
};

// Each case gives one request and the single link it should make, or no link at all. The links are
// removed between cases, so every case starts with empty folders.
TEST_F(CreateFileLinkTest, PlacesAndNamesTheLink)
{
    struct Case {
        const char* title;
        // The texts are, in order: exe path, description, arguments, icon, working directory,
        // shortcut name, destination.
        FileLinkRequest request;
        const char* folder; // "desktop", "programs", or nullptr for "fail"
        const char* file;
        const char* target; // as lnkinfo shows it
    };
    // Stands for a destination that was given, as opposed to nullopt for one that was not. Only
    // the exact text "desktop" selects the desktop; "Desktop", the empty text and nullopt all lead
    // to the programs folder.
    const auto destination = [](std::u16string_view text) { return std::optional<Tess::WString>(text); };
    // Text with U+0000 in it.
    const auto withNul = [](std::u16string_view text) { return Tess::WString(text.data(), text.size()); };
    // The link's name is the shortcut name if there is one, else the exe path's file name without
    // its extension, else the drive letter. "C:\dir\.exe" has only an extension after the last
    // separator, so it gives "C.lnk". The description is never used as a name, so a request with
    // nothing else fails. The chosen name is checked wherever it came from: "C:\a\...exe" yields
    // the name ".." and is refused. Texts with U+0000 carry their length, since a literal alone
    // would end at the zero.
    const Case cases[] = {
        {"exe_path and description only",
         {u"C:\\Program Files\\Tool\\tool.exe", u"Tool", u"", u"", u"", u"", std::nullopt},
         "programs", "tool.lnk", "C:\\Program Files\\Tool\\tool.exe"},
        {"desktop with shortcut name",
         {u"C:\\Program Files\\Tool\\tool.exe", u"Tool", u"", u"", u"", u"My Tool", destination(u"desktop")},
         "desktop", "My Tool.lnk", "C:\\Program Files\\Tool\\tool.exe"},
        {"desktop without shortcut name",
         {u"C:\\bin\\run.cmd", u"", u"", u"", u"", u"", destination(u"desktop")},
         "desktop", "run.lnk", "C:\\bin\\run.cmd"},
        {"other destination",
         {u"C:\\bin\\run.exe", u"", u"", u"", u"", u"", destination(u"Desktop")},
         "programs", "run.lnk", "C:\\bin\\run.exe"},
        {"empty destination",
         {u"C:\\bin\\run.exe", u"", u"", u"", u"", u"", destination(u"")},
         "programs", "run.lnk", "C:\\bin\\run.exe"},
        {"bare drive", {u"C:\\", u"Drive", u"", u"", u"", u"", std::nullopt}, "programs", "C.lnk", "C:\\"},
        {"no exe_path, shortcut name given",
         {u"", u"", u"", u"", u"", u"Docs", std::nullopt}, "programs", "Docs.lnk", "<absent>"},
        {"no exe_path", {u"", u"Tool", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"exe_path without name or drive", {u"\\dir\\", u"", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"extension only: the drive letter",
         {u"C:\\dir\\.exe", u"", u"", u"", u"", u"", std::nullopt}, "programs", "C.lnk", "C:\\dir\\.exe"},
        {"separator in name",
         {u"C:\\a.exe", u"", u"", u"", u"", u"..\\..\\evil", destination(u"desktop")}, nullptr, "", ""},
        {"slash in name", {u"C:\\a.exe", u"", u"", u"", u"", u"sub/evil", std::nullopt}, nullptr, "", ""},
        {"dot-dot name", {u"C:\\a.exe", u"", u"", u"", u"", u"..", std::nullopt}, nullptr, "", ""},
        {"dot-dot from exe_path", {u"C:\\a\\...exe", u"", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"control character", {u"C:\\a.exe", u"", u"", u"", u"", u"a\nb", std::nullopt}, nullptr, "", ""},
        {"control character in exe_path name",
         {u"C:\\a\rb.exe", u"", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"separator as drive letter", {u"/:", u"", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"dot name", {u"C:\\a.exe", u"", u"", u"", u"", u".", std::nullopt}, nullptr, "", ""},
        {"dot name from exe_path", {u"C:\\dir\\..exe", u"", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"right-to-left override in name",
         {u"C:\\a.exe", u"", u"", u"", u"", u"tool\u202Etxt.exe", destination(u"desktop")}, nullptr, "", ""},
        {"right-to-left mark in exe_path name",
         {u"C:\\a\u200F.exe", u"", u"", u"", u"", u"", std::nullopt}, nullptr, "", ""},
        {"line separator in name", {u"C:\\a.exe", u"", u"", u"", u"", u"a\u2028b", std::nullopt}, nullptr, "", ""},
        // U+0000 in any text would cut the link's zero-terminated copies short.
        {"NUL in exe_path", {withNul({u"C:\\App\0\\evil.exe", 16}), u"", u"", u"", u"", u"App", std::nullopt},
         nullptr, "", ""},
        {"NUL in description", {u"C:\\a.exe", withNul({u"a\0b", 3}), u"", u"", u"", u"", std::nullopt},
         nullptr, "", ""},
        {"NUL in arguments", {u"C:\\a.exe", u"", withNul({u"-x\0", 3}), u"", u"", u"", std::nullopt},
         nullptr, "", ""},
        {"NUL in icon", {u"C:\\a.exe", u"", u"", withNul({u"\0", 1}), u"", u"", std::nullopt}, nullptr, "", ""},
        {"NUL in working directory",
         {u"C:\\a.exe", u"", u"", u"", withNul({u"C:\0", 3}), u"", std::nullopt}, nullptr, "", ""},
        {"NUL in destination",
         {u"C:\\a.exe", u"", u"", u"", u"", u"", destination(std::u16string_view(u"desktop\0", 8))}, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The folders are listed right after the call and before the link is removed below, so the
        // lists show what this one request did.
        const std::string answer = Std(Tess::Platform::createFileLink(c.request, folders));
        const std::vector<std::string> desktop = DirectoryEntries(root.file("desktop"));
        const std::vector<std::string> programs = DirectoryEntries(root.file("programs"));
        std::vector<std::string> rootEntries = DirectoryEntries(root.path());
        if (c.folder == nullptr) {
            EXPECT_EQ(answer, "");
            EXPECT_TRUE(desktop.empty());
            EXPECT_TRUE(programs.empty());
        } else {
            const std::string expected = root.file(c.folder) + "/" + c.file;
            EXPECT_EQ(answer, expected);
            // The folder must hold exactly this file. A temporary file left beside the link would
            // fail here.
            EXPECT_EQ(std::string(c.folder) == "desktop" ? desktop : programs, std::vector<std::string>{c.file});
            EXPECT_TRUE((std::string(c.folder) == "desktop" ? programs : desktop).empty());
            const LnkInfo info = ReadLnkInfo(expected);
            // Stops the test if the link cannot be read, and shows the tool's output, since the
            // fields would mean nothing then.
            ASSERT_TRUE(info.ok) << info.text;
            // With no exe path the link is still made, and its target is expected to show as
            // "<absent>".
            EXPECT_EQ(info["Local path"], c.target);
            ::unlink(expected.c_str());
        }
        // Would show a name that led out of its folder, or a stray file beside the two folders.
        // The comparison relies on DirectoryEntries giving the names in this order.
        EXPECT_EQ(rootEntries, (std::vector<std::string>{"desktop", "programs"}));
    }
}

TEST_F(CreateFileLinkTest, WritesEveryFieldWithIconIndexZero)
{
    const FileLinkRequest request{u"C:\\Program Files\\Tool\\tool.exe", u"The tool", u"--quiet",
                                  u"C:\\Program Files\\Tool\\tool.ico", u"C:\\Work", u"", std::nullopt};
    const std::string answer = Std(Tess::Platform::createFileLink(request, folders));
    // Neither a shortcut name nor a destination is given, so the name comes from tool.exe and the
    // link goes to the programs folder. The reads below need the file, hence the ASSERT.
    ASSERT_EQ(answer, root.file("programs") + "/tool.lnk");
    const LnkInfo info = ReadLnkInfo(answer);
    EXPECT_EQ(info["Local path"], "C:\\Program Files\\Tool\\tool.exe");
    EXPECT_EQ(info["Description"], "The tool");
    EXPECT_EQ(info["Command line arguments"], "--quiet");
    EXPECT_EQ(info["Working directory"], "C:\\Work");
    EXPECT_EQ(info["Icon location"], "C:\\Program Files\\Tool\\tool.ico");
    // The request names only the icon's file; the index in the link is 0 without being asked for.
    EXPECT_EQ(info["Icon index"], "0");

    // A second link at the same path replaces the first.
    FileLinkRequest again = request;
    // Only the description changes. The answer must be the same path, and the new text read from
    // it shows that the old link was replaced, not kept.
    again.description = u"Replaced";
    ASSERT_EQ(Std(Tess::Platform::createFileLink(again, folders)), answer);
    EXPECT_EQ(ReadLnkInfo(answer)["Description"], "Replaced");
}

// The link path, counted in UTF-16 units, may take 259 units (260 with the
// terminator); one more is refused. A folder of two-byte UTF-8 characters
// counts one unit for each.
TEST_F(CreateFileLinkTest, PathLengthLimit)
{
    // 100 characters of two bytes each: 200 bytes in UTF-8 but 100 UTF-16 units. A limit counted
    // in bytes would refuse a path here that is still allowed.
    std::string accented;
    for (int i = 0; i < 100; ++i)
        accented += "\xC3\xA9";
    ASSERT_EQ(mkdir(root.file(accented).c_str(), 0755), 0);

    FileLinkRequest request{u"C:\\a.exe", u"", u"", u"", u"", u"", std::nullopt};
    for (const std::string& folder : {root.file("programs"), root.file(accented)}) {
        SCOPED_TRACE(folder);
        LinkFolders here = folders;
        here.commonPrograms = Tess::String(folder);
        // Everything in the path except the name, in UTF-16 units.
        const std::size_t usedUnits = Tess::toWide(folder).size() + 1 + 4; // separator, ".lnk"
        // Keeps the subtraction below from wrapping around and leaves a name of at least ten
        // characters in the path that is accepted.
        ASSERT_LT(usedUnits, 250u);
        // One unit too many. If the folder, separator and ending take 60 units, the name gets 200
        // and the path 260; the pop_back further down brings it to 259.
        request.shortcutName = Tess::WString(259 - usedUnits + 1, u'n');
        EXPECT_EQ(Std(Tess::Platform::createFileLink(request, here)), "");
        // The refused request must not have left a file, and the count of one file below depends
        // on this folder being empty.
        EXPECT_TRUE(DirectoryEntries(folder).empty());

        request.shortcutName.pop_back();
        const std::string answer = Std(Tess::Platform::createFileLink(request, here));
        // Counted on the path that was really used. With an ASCII root the accented folder makes
        // this 359 bytes, still 259 units.
        EXPECT_EQ(Tess::toWide(answer).size(), 259u);
        EXPECT_EQ(DirectoryEntries(folder).size(), 1u);
    }
}

// Goes through three ways to fail that have nothing to do with the request: a folder that does not
// exist, a folder that is not known, and a link path that is already taken by a directory.
TEST_F(CreateFileLinkTest, UnwritableFolderFailsAndLeavesNothing)
{
    const FileLinkRequest request{u"C:\\a\\tool.exe", u"", u"", u"", u"", u"", std::nullopt};

    LinkFolders missing = folders;
    missing.commonPrograms = Tess::String(root.file("no-such-folder"));
    // The missing folder is not made; the listing of root at the end would show it.
    EXPECT_EQ(Std(Tess::Platform::createFileLink(request, missing)), "");

    LinkFolders unknown = folders;
    // An empty text stands for a folder that could not be found out. Joined with the name as it
    // is, it would give "/tool.lnk" at the root of the file system.
    unknown.commonPrograms.clear();
    EXPECT_EQ(Std(Tess::Platform::createFileLink(request, unknown)), "");

    // The data is written, then the rename onto a directory fails.
    ASSERT_EQ(mkdir(root.file("programs/tool.lnk").c_str(), 0755), 0);
    // A file cannot be renamed onto a directory, whoever runs the test. Taking away write
    // permission would not stop a test run as root.
    EXPECT_EQ(Std(Tess::Platform::createFileLink(request, folders)), "");
    // The only entry is the directory made above, so the file with the written data has been
    // removed again.
    EXPECT_EQ(DirectoryEntries(root.file("programs")), std::vector<std::string>{"tool.lnk"});
    // Nor may the link have been put inside the directory that has its name.
    EXPECT_TRUE(DirectoryEntries(root.file("programs/tool.lnk")).empty());
    EXPECT_EQ(DirectoryEntries(root.path()), (std::vector<std::string>{"desktop", "programs"}));
}

} // namespace

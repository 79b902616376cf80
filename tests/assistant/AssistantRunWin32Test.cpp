// The assistant as a Windows driver calls it: output and plug-in paths in
// every form Windows programs are given (either separator or both, drive
// letters, relative parts, spaces, non-ASCII folders, long paths).
#include "assistant/AssistantRun.h"
#include "support/RunProgram.h"
#include "support/SystemPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A page of 240 x 160 pixels: a 20-byte header and 32-byte rows.
const std::vector<std::string> kPage = {"/m=12", "/d=1", "/w=240", "/h=160"};
constexpr std::size_t kPageBytes = 20 + 32 * 160;

// The working folder for the time of a case.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder) : before_(fs::current_path())
    {
        fs::current_path(fs::u8path(folder));
    }
    ~ScopedWorkingFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

struct AssistantResult {
    int exitCode;
    std::string err;
};

// The assistant's run in this process, with the real plug-in.
AssistantResult RunInProcess(const std::string& plugin, const std::string& output)
{
    std::vector<std::string> arguments = {"elipassist", plugin, "/p=" + output};
    arguments.insert(arguments.end(), kPage.begin(), kPage.end());
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    std::ostringstream err;
    const int exitCode = RunAssistant(static_cast<int>(pointers.size()), pointers.data(), err);
    return {exitCode, err.str()};
}

std::string FileNameOf(const std::string& path)
{
    return fs::u8path(path).filename().u8string();
}

std::string WithSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class AssistantWindowsPaths : public testing::Test {
protected:
    AssistantWindowsPaths() { MakeFolder(dir.file("work")); }

    TempDir dir;
};

TEST_F(AssistantWindowsPaths, OutputPathsOfEveryFormAreWrittenWholeWithNothingBeside)
{
    ASSERT_EQ(dir.path().substr(1, 2), ":\\") << "a drive letter and '\\': " << dir.path();
    const std::string root = dir.path();
    const struct {
        const char* what;
        std::string folder;  // made first; the page's folder
        std::string output;  // as the assistant is given it, from root\work
    } cases[] = {
        {"spaces and Unicode", root + "\\a b\\\xC3\xBC", root + "\\a b\\\xC3\xBC\\p.lim"},
        {"a parent part", root + "\\out", "..\\out\\p.lim"},
        {"both separators", root + "\\mixed\\sep", WithSlashes(root) + "/mixed\\sep/p.lim"},
        {"a current-folder part", root + "\\work\\dot", ".\\dot\\p.lim"},
        {"a bare name", root + "\\work", "p.lim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.output);
        fs::create_directories(fs::u8path(c.folder));
        AssistantResult result{};
        {
            ScopedWorkingFolder working(dir.file("work"));
            result = RunInProcess(SystemPath(LIMPACK), c.output);
        }
        EXPECT_EQ(result.exitCode, kExitWritten) << result.err;
        EXPECT_EQ(ReadFileBytes(c.folder + "\\p.lim").size(), kPageBytes);
        // No temporary file beside the page, nor in the working folder.
        std::vector<std::string> besides = DirectoryEntries(c.folder);
        besides.erase(std::remove(besides.begin(), besides.end(), "dot"), besides.end());
        EXPECT_EQ(besides, std::vector<std::string>{"p.lim"});
        if (c.folder.rfind(dir.file("work"), 0) != 0) {
            EXPECT_EQ(DirectoryEntries(dir.file("work")), std::vector<std::string>{});
        }
        fs::remove(fs::u8path(c.folder + "\\p.lim"));
    }
}

TEST_F(AssistantWindowsPaths, APatternListBesideTheOutputInANonAsciiFolderIsRead)
{
    const std::string folder = dir.file("Zo\xC3\xAB");
    ASSERT_TRUE(MakeFolder(folder));
    WriteFileBytes(folder + "\\Qvxlim.xml", "<SettingsStore><Section");
    // A sound list in the working folder is not the one beside the output.
    WriteFileBytes(dir.file("work\\Qvxlim.xml"), "<SettingsStore/>");
    AssistantResult result{};
    {
        ScopedWorkingFolder working(dir.file("work"));
        result = RunInProcess(SystemPath(LIMPACK), folder + "\\p.lim");
    }
    EXPECT_EQ(result.exitCode, kExitNotWritten);
    EXPECT_NE(result.err.find("pattern list file " + folder + "\\Qvxlim.xml: not XML"), std::string::npos)
        << result.err;
    EXPECT_EQ(DirectoryEntries(folder), std::vector<std::string>{"Qvxlim.xml"});
}

TEST_F(AssistantWindowsPaths, BadOutputPathsAreNamedAndNothingIsWritten)
{
    const std::string longName(300, 'x');
    const struct {
        const char* what;
        std::string output;
        std::string says;
    } cases[] = {
        {"a folder that does not exist", dir.file("missing\\p.lim"), "No such file or directory"},
        {"a folder", dir.file("work"), "Is a directory"},
        {"a folder with its separator", dir.file("work\\"), "Is a directory"},
        {"over the path limit", dir.file(longName + "\\p.lim"), "No such file or directory"},
        {"over the path limit, long form", "\\\\?\\" + dir.file(longName + "\\p.lim"),
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AssistantResult result = RunInProcess(SystemPath(LIMPACK), c.output);
        EXPECT_EQ(result.exitCode, kExitNotWritten);
        EXPECT_NE(result.err.find("no pattern file written: \"" + c.output + "\""), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"work"});
        EXPECT_EQ(DirectoryEntries(dir.file("work")), std::vector<std::string>{});
    }
}

// The plug-in and the framework libraries it needs in a folder of their own,
// the assistant in another, run from a third: the plug-in's neighbours are
// found beside it however its path is written.
TEST_F(AssistantWindowsPaths, ThePlugInLoadsFromItsOwnFolderNamedEitherWay)
{
    const std::string plugins = dir.file("plug ins"), program = dir.file("app");
    ASSERT_TRUE(MakeFolder(plugins));
    ASSERT_TRUE(MakeFolder(program));
    const fs::path bin = fs::u8path(SystemPath(LIMPACK)).parent_path();
    for (const char* module : {LIMPACK, DRVFRAME, DEVLINK})
        fs::copy_file(fs::u8path(SystemPath(module)), fs::u8path(plugins + "\\" + FileNameOf(module)));
    fs::copy_file(fs::u8path(SystemPath(ELIPASSIST)), fs::u8path(program + "\\" + FileNameOf(ELIPASSIST)));
    fs::copy_file(fs::u8path(SystemPath(DRVFRAME)), fs::u8path(program + "\\" + FileNameOf(DRVFRAME)));
    // The 32-bit modules' shared run-time libraries go with the program.
    for (const fs::directory_entry& entry : fs::directory_iterator(bin)) {
        const std::string name = entry.path().filename().u8string();
        if (name.rfind("libgcc_s", 0) == 0 || name.rfind("libwinpthread", 0) == 0)
            fs::copy_file(entry.path(), fs::u8path(program + "\\" + name));
    }
    const std::string library = FileNameOf(LIMPACK);
    const std::string ways[] = {
        plugins + "\\" + library,
        WithSlashes(plugins) + "/" + library,
        "..\\plug ins\\" + library,
    };
    ScopedWorkingFolder working(dir.file("work"));
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        std::vector<std::string> arguments = {program + "\\" + FileNameOf(ELIPASSIST), way, "/p=p.lim"};
        arguments.insert(arguments.end(), kPage.begin(), kPage.end());
        const ProgramResult run = RunProgram(arguments, {{"KORAL_LIM_TEST", ""}});
        EXPECT_EQ(run.exitCode, kExitWritten) << run.err;
        EXPECT_EQ(ReadFileBytes(dir.file("work\\p.lim")).size(), kPageBytes);
        fs::remove(fs::u8path(dir.file("work\\p.lim")));
    }
}

} // namespace

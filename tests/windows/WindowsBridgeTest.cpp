// The installer bridge's Windows modules under Wine: the wirebus drivers
// with the bridge DLLs answer the Linux driver's script line for line, and
// createFileLink writes real shell links into the prefix's folders.
#include "windows/WineRun.h"

#include "support/LnkInfo.h"
#include "support/TempDir.h"
#include "wixbridge/FileLinkCases.h"
#include "wixbridge/module/WirebusScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using RunWindows = std::function<ProgramResult(const std::vector<std::string>&, const std::string& inputFile)>;

// A Windows tree's driver and bridge module, and its prefix.
struct BridgeTree {
    const char* name;
    std::string driver;
    std::string module;
    std::string prefix;
    RunWindows run;
};

std::vector<BridgeTree> bridgeTrees()
{
    std::vector<BridgeTree> trees{{"64-bit", kWin64 + "wirebus.exe", kWin64 + "wixbridge64.dll", WinePrefix64(),
                                   [](const std::vector<std::string>& arguments, const std::string& input) {
                                       return RunWindows64(arguments, {}, input);
                                   }}};
    if (Windows32TreeBuilt())
        trees.push_back({"32-bit", kWin32 + "wirebus32.exe", kWin32 + "wixbridge32.dll", WinePrefix32(),
                         [](const std::vector<std::string>& arguments, const std::string& input) {
                             return RunWindows32(arguments, {}, input);
                         }});
    return trees;
}

// The prefix's user folder: the one folder under drive_c/users other than Public.
std::string prefixUserFolder(const std::string& prefix)
{
    std::vector<std::string> users = DirectoryEntries(prefix + "/drive_c/users");
    users.erase(std::remove(users.begin(), users.end(), "Public"), users.end());
    return users.size() == 1 ? prefix + "/drive_c/users/" + users[0] : std::string();
}

// The Linux path of a Windows path answered from the prefix ("C:\\...").
std::string inPrefix(const std::string& prefix, std::string answer)
{
    if (answer.rfind("C:\\", 0) != 0)
        return std::string();
    std::replace(answer.begin(), answer.end(), '\\', '/');
    return prefix + "/drive_c/" + answer.substr(3);
}

// Removes the files when made and again when it goes.
class RemovedFiles {
public:
    explicit RemovedFiles(std::vector<std::string> files) : files_(std::move(files)) { removeAll(); }
    ~RemovedFiles() { removeAll(); }
    RemovedFiles(const RemovedFiles&) = delete;
    RemovedFiles& operator=(const RemovedFiles&) = delete;

private:
    void removeAll() const
    {
        for (const std::string& file : files_)
            std::remove(file.c_str());
    }
    std::vector<std::string> files_;
};

const char* const kEveryField =
    R"({"exe_path": "C:\\Program Files\\Tool\\tool.exe", "description": "The tool",)"
    R"( "arguments": "--quiet", "icon": "C:\\Program Files\\Tool\\tool.ico",)"
    R"( "workingdirectory": "C:\\Work", "shortcutname": "Tool \u00e9", "destination": "desktop"})";

// One run of each tree's driver (a program's start costs about a minute
// under the 32-bit emulator): shell links first, then the Linux driver's
// script, whose answers must be the Linux ones line for line. The posts of
// the launch-action hand-over reach the driver only through the host
// window's procedure, so those answers show the real window got them.
TEST(WindowsBridge, TheDriversWriteShellLinksAndAnswerTheScriptAsOnLinux)
{
    TempDir dir;
    std::string script = R"({"new": "WRM_QAPWixInstaller", "args": {"sessionId": "S1"}})" "\n";
    script += std::string(R"({"call": "createFileLink", "args": [)") + kEveryField + "]}\n";
    for (const FileLinkCase& c : kFileLinkCases)
        script += std::string(R"({"call": "createFileLink", "args": [)") + c.fields + "]}\n";
    const std::size_t linkLines = 2 + std::size(kFileLinkCases);
    script += kBridgeScript;
    WriteFileBytes(dir.file("script.jsonl"), script);

    for (const BridgeTree& tree : bridgeTrees()) {
        SCOPED_TRACE(tree.name);
        const std::string user = prefixUserFolder(tree.prefix);
        ASSERT_FALSE(user.empty()) << tree.prefix;
        const std::map<std::string, std::string> folders{
            {"desktop", user + "/Desktop"},
            {"programs", tree.prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"}};
        // The links this run writes go before and after it: Wine's desktop
        // folder is the user's home when it has no desktop folder.
        std::set<std::string> written{"desktop/Tool \xC3\xA9.lnk"};
        for (const FileLinkCase& c : kFileLinkCases)
            if (std::string(c.answer) != "fail")
                written.insert(c.answer);
        std::vector<std::string> files;
        for (const std::string& link : written) {
            const std::size_t slash = link.find('/');
            files.push_back(folders.at(link.substr(0, slash)) + link.substr(slash));
        }
        const RemovedFiles removed(files);
        std::map<std::string, std::vector<std::string>> before;
        for (const auto& [name, folder] : folders)
            before[name] = DirectoryEntries(folder);

        const ProgramResult run = tree.run({tree.driver, tree.module}, dir.file("script.jsonl"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> got = OutputLines(run.out);
        ASSERT_GE(got.size(), linkLines) << run.out;
        ExpectAnswers(std::vector<std::string>(got.begin() + static_cast<std::ptrdiff_t>(linkLines), got.end()),
                      kBridgeScriptAnswers, run.out);

        // Every field, as the independent reader shows it.
        const std::string everyField = nlohmann::json::parse(got[1]).value("result", "");
        EXPECT_NE(everyField.find("\\Desktop\\Tool \xC3\xA9.lnk"), std::string::npos) << everyField;
        const LnkInfo info = ReadLnkInfo(inPrefix(tree.prefix, everyField));
        ASSERT_TRUE(info.ok) << everyField << "\n" << info.text;
        EXPECT_EQ(info["Local path"], "C:\\Program Files\\Tool\\tool.exe") << info.text;
        EXPECT_EQ(info["Description"], "The tool");
        EXPECT_EQ(info["Command line arguments"], "--quiet");
        EXPECT_EQ(info["Working directory"], "C:\\Work");
        EXPECT_EQ(info["Icon location"], "C:\\Program Files\\Tool\\tool.ico");

        // The table: each link in its folder, each "fail" writing nothing.
        for (std::size_t i = 0; i < std::size(kFileLinkCases); ++i) {
            const FileLinkCase& c = kFileLinkCases[i];
            SCOPED_TRACE(c.fields);
            const std::string answer = nlohmann::json::parse(got[2 + i]).value("result", "<none>");
            if (std::string(c.answer) == "fail") {
                EXPECT_EQ(answer, "fail");
                continue;
            }
            const std::string expected(c.answer);
            const std::size_t slash = expected.find('/');
            const std::string file = inPrefix(tree.prefix, answer);
            EXPECT_EQ(file, folders.at(expected.substr(0, slash)) + expected.substr(slash)) << answer;
            EXPECT_TRUE(ReadLnkInfo(file).ok) << answer;
        }
        for (const auto& [name, folder] : folders) {
            std::vector<std::string> expected = before[name];
            for (const std::string& link : written)
                if (link.rfind(name + "/", 0) == 0)
                    expected.push_back(link.substr(name.size() + 1));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(DirectoryEntries(folder), expected) << folder;
        }
    }
}

} // namespace

// limhost gui on Qt's offscreen platform: the ui scripts carried out through
// real widgets give the state lines limhost ui gives; the window pictures;
// and the libraries of the engine and the plug-in stay free of Qt.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

#ifdef LIM_HAVE_GUI

const std::map<std::string, std::string> kOffscreen = {{"QT_QPA_PLATFORM", "offscreen"}};

// One run of a script kept beside the tests, both ways, in fresh directories.
ProgramResult RunScript(const std::string& command, const std::string& script,
                        const std::vector<std::string>& extra = {},
                        const std::map<std::string, std::string>& environment = kOffscreen)
{
    TempDir dir;
    std::vector<std::string> arguments = {LIMHOST, "--user-path", dir.path(), "--registry", dir.file("registry"),
                                          "--config", "helpfile=lim.chm", "--config", "helpid=LIPEnhanced", command};
    const std::string path = std::string(UI_SCRIPTS) + "/" + script;
    if (command == "gui") {
        arguments.insert(arguments.end(), {"--script", path});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
    } else {
        arguments.push_back(path);
    }
    return RunProgram(arguments, environment);
}

// Under a single-byte code page and under UTF-8, where a character outside
// the Basic Multilingual Plane takes four bytes of the tracking text's limit.
TEST(LimHostGuiTest, EveryUiScriptGivesTheSameStateLinesThroughRealWidgets)
{
    const std::vector<std::string> scripts = DirectoryEntries(UI_SCRIPTS);
    ASSERT_GE(scripts.size(), 3u);
    for (const char* codePage : {"1252", "65001"}) {
        std::map<std::string, std::string> environment = kOffscreen;
        environment["LIM_ANSI_CODEPAGE"] = codePage;
        for (const std::string& script : scripts) {
            SCOPED_TRACE(script + " in code page " + codePage);
            const ProgramResult ui = RunScript("ui", script, {}, environment);
            const ProgramResult gui = RunScript("gui", script, {}, environment);
            ASSERT_EQ(ui.exitCode, 0) << ui.err;
            ASSERT_EQ(gui.exitCode, 0) << gui.err;
            const std::vector<std::string> expected = OutputLines(ui.out);
            const std::vector<std::string> seen = OutputLines(gui.out);
            ASSERT_EQ(seen.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(seen[i], expected[i]) << "line " << i + 1;
        }
    }
}

TEST(LimHostGuiTest, ShotsPictureTheFocusWindowAfterEachLine)
{
    TempDir shots;
    const ProgramResult gui = RunScript("gui", "enhanced_accept.jsonl", {"--shots", shots.path()});
    ASSERT_EQ(gui.exitCode, 0) << gui.err;
    const std::vector<std::string> pictures = DirectoryEntries(shots.path());
    ASSERT_EQ(pictures.size(), OutputLines(gui.out).size());
    EXPECT_EQ(pictures.front(), "001.png");
    EXPECT_EQ(pictures.back(), "010.png");
    for (const std::string& picture : pictures)
        EXPECT_EQ(ReadFileBytes(shots.file(picture)).substr(1, 3), "PNG") << picture;
    // The page (line 2), the dialog (line 3) and the help box (line 6) differ in size.
    const std::string page = ReadFileBytes(shots.file("002.png"));
    const std::string dialog = ReadFileBytes(shots.file("003.png"));
    const std::string help = ReadFileBytes(shots.file("006.png"));
    EXPECT_NE(page.substr(16, 8), dialog.substr(16, 8));  // the PNG header's width and height
    EXPECT_NE(dialog.substr(16, 8), help.substr(16, 8));
}

TEST(LimHostGuiTest, WithoutADisplayItSaysHowToRunOffscreen)
{
    TempDir dir;
    const ProgramResult gui = RunProgram({LIMHOST, "--user-path", dir.path(), "--registry", dir.file("registry"), "gui"},
                                         {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(gui.exitCode, 1);
    EXPECT_NE(gui.err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << gui.err;
}

// The engine's and the plug-in's libraries never load Qt; the host showing
// real windows does.
TEST(LimHostGuiTest, OnlyTheHostLinksQt)
{
    const auto linksQt = [](const std::string& file) {
        const ProgramResult ldd = RunProgram({"/usr/bin/ldd", file});
        EXPECT_EQ(ldd.exitCode, 0) << file << ": " << ldd.err;
        return ldd.out.find("libQt") != std::string::npos;
    };
    for (const char* library : {DRVFRAME, DEVLINK, LIMPACK, ELIPASSIST})
        EXPECT_FALSE(linksQt(library)) << library;
    EXPECT_TRUE(linksQt(LIMHOST));
}

#endif

} // namespace

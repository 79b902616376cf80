/*
 * Checks which source decides the desktop and common programs folders, with environment variables
 * and files in temporary folders as the inputs. The desktop test adds sources one at a time, from
 * the home default up to the variable that overrides the rest, and files written early stay in
 * place for later steps. Scoped variables limit each setting to its block.
 */
#include "platform/shell/ShellFolders.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using Tess::Platform::commonProgramsDirectory;
using Tess::Platform::desktopDirectory;

std::string Std(const Tess::String& text)
{
    return std::string(text.data(), text.size());
}

TEST(ShellFoldersTest, DesktopFromEnvironmentThenUserDirsThenHome)
{
    TempDir home;
    ScopedEnv homeVar("HOME", home.path());
    ScopedEnv configVar("XDG_CONFIG_HOME", std::nullopt);

    {
        ScopedEnv desktopVar("XDG_DESKTOP_DIR", std::nullopt);
        EXPECT_EQ(Std(desktopDirectory()), home.path() + "/Desktop");

        ASSERT_EQ(mkdir(home.file(".config").c_str(), 0755), 0);
        WriteFileBytes(home.file(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        EXPECT_EQ(Std(desktopDirectory()), home.path() + "/Bureau");

        TempDir config;
        WriteFileBytes(config.file("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"/elsewhere\"\n");
        // This folder's user-dirs.dirs is now read instead of the one under HOME/.config.
        ScopedEnv otherConfig("XDG_CONFIG_HOME", config.path());
        EXPECT_EQ(Std(desktopDirectory()), "/elsewhere");
    }
    {
        // An empty variable counts as unset, so the .config file answers again.
        ScopedEnv desktopVar("XDG_DESKTOP_DIR", "");
        EXPECT_EQ(Std(desktopDirectory()), home.path() + "/Bureau");
    }
    ScopedEnv desktopVar("XDG_DESKTOP_DIR", "/from/env");
    EXPECT_EQ(Std(desktopDirectory()), "/from/env");
}

TEST(ShellFoldersTest, CommonProgramsFromEnvironmentElseSystemFolder)
{
    {
        ScopedEnv programs("LIM_COMMON_PROGRAMS_DIR", "/opt/links");
        EXPECT_EQ(Std(commonProgramsDirectory()), "/opt/links");
    }
    // Unset and empty both select the built-in folder.
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv programs("LIM_COMMON_PROGRAMS_DIR", unset);
        EXPECT_EQ(Std(commonProgramsDirectory()), "/var/lib/latentimagemark/programs");
    }
}

} // namespace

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
using Tess::Platform::desktopFromUserDirs;

std::string Std(const Tess::String& text)
{
    return std::string(text.data(), text.size());
}

TEST(ShellFoldersTest, DesktopFromUserDirsText)
{
    struct Case {
        const char* file;
        const char* desktop;
    };
    const Case cases[] = {
        // The file as xdg-user-dirs-update writes it.
        {"# This file is written by xdg-user-dirs-update\n"
         "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         "/home/ann/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ann"},
        {"  XDG_DESKTOP_DIR = \"$HOME/My\\ Desk\\\"s\"\r\n", "/home/ann/My Desk\"s"},
        {"XDG_DESKTOP_DIR=\"$HOME/One\"\nXDG_DESKTOP_DIR=\"$HOME/Two\"\n", "/home/ann/Two"},
        // Not a desktop line, or a value that is neither absolute nor under $HOME.
        {"#XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", ""},
        {"XDG_DESKTOP_DIRS=\"$HOME/Desk\"\n", ""},
        {"XDG_DESKTOP_DIR=\"Desk\"\n", ""},
        {"XDG_DESKTOP_DIR=$HOME/Desk\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Std(desktopFromUserDirs(c.file, "/home/ann")), c.desktop);
    }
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
        ScopedEnv otherConfig("XDG_CONFIG_HOME", config.path());
        EXPECT_EQ(Std(desktopDirectory()), "/elsewhere");
    }
    {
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
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv programs("LIM_COMMON_PROGRAMS_DIR", unset);
        EXPECT_EQ(Std(commonProgramsDirectory()), "/var/lib/latentimagemark/programs");
    }
}

} // namespace

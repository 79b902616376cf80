/*
 * Feeds user-dirs.dirs text straight to the parser with a fixed home of /home/ann, so neither a
 * file nor an environment variable takes part, and compares the path that comes back.
 */
#include "platform/shell/ShellFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tess::Platform::desktopFromUserDirs;

std::string Std(const Tess::String& text)
{
    // Copies by length rather than up to a NUL.
    return std::string(text.data(), text.size());
}

TEST(ShellFoldersTest, DesktopFromUserDirsText)
{
    struct Case {
        const char* file;
        // Empty when the text yields no usable desktop line; with two such lines the later one
        // wins, as One then Two gives /home/ann/Two.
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

} // namespace

#pragma once

#include "platform/core/FrameAllocator.h"

#include <string_view>

namespace Tess::Platform {

// Where the all-users programs folder is here when LIM_COMMON_PROGRAMS_DIR is
// not set: a system folder for the installer's program links (not the desktop
// menu folder /usr/share/applications, which holds .desktop files).
inline constexpr std::string_view kDefaultCommonProgramsDir = "/var/lib/latentimagemark/programs";

// The current user's desktop directory, looked up on every call. On Windows
// the shell's desktop directory folder (CSIDL_DESKTOPDIRECTORY). Here
// $XDG_DESKTOP_DIR when set and not empty; else XDG_DESKTOP_DIR from the
// user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, or
// ~/.config/user-dirs.dirs); else ~/Desktop, the home directory being $HOME,
// else the password database's entry. Empty when no folder is known. The
// folder is not created and need not exist.
String desktopDirectory();

// The separator of the folders' paths, with which link paths are built: '\\'
// on Windows, as the shell gives its folders, '/' here.
extern const char kShellPathSeparator;

// The all-users programs folder, looked up on every call: on Windows the
// shell's common Start-menu programs folder (CSIDL_COMMON_PROGRAMS); here
// $LIM_COMMON_PROGRAMS_DIR when set and not empty, else
// kDefaultCommonProgramsDir. Not created.
String commonProgramsDirectory();

// The desktop directory named in the text of a user-dirs file: the value of
// the last line XDG_DESKTOP_DIR="..." whose value is an absolute path or
// starts with $HOME/ ($HOME replaced by `home`); backslash escapes the next
// character. Empty when there is no such line.
String desktopFromUserDirs(std::string_view fileText, std::string_view home);

} // namespace Tess::Platform

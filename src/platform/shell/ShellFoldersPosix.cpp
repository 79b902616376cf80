/*
 * Finds the desktop and all-users programs folders from the environment, with fallbacks when a
 * variable gives nothing. Unset and empty variables look the same to the lookups, so either one
 * moves the search on to the next source.
 */
#include "platform/shell/ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace Tess::Platform {

extern const char kShellPathSeparator = '/';

namespace {

// The value of an environment variable; empty when unset.
std::string_view environment(const char* name)
{
    // The view points into the environment block and can dangle once the variable is changed, so
    // callers copy it into a String before returning it.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

String homeDirectory()
{
    const std::string_view home = environment("HOME");
    if (!home.empty())
        return String(home);
    // getpwuid may return static storage that a later call overwrites, so the directory is copied
    // at once.
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr)
        return String(entry->pw_dir);
    return String();
}

std::string readWholeFile(const String& path)
{
    // A file that cannot be opened reads as empty text, which lets desktopDirectory fall through
    // to ~/Desktop.
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

String desktopDirectory()
{
    const std::string_view fromEnvironment = environment("XDG_DESKTOP_DIR");
    if (!fromEnvironment.empty())
        return String(fromEnvironment);

    const String home = homeDirectory();
    if (home.empty())
        return String();

    String configHome(environment("XDG_CONFIG_HOME"));
    // A relative XDG_CONFIG_HOME is ignored like an empty one, so the lookup does not depend on
    // the working directory.
    if (configHome.empty() || configHome.front() != '/')
        configHome = home + "/.config";
    const String fromFile = desktopFromUserDirs(readWholeFile(configHome + "/user-dirs.dirs"), home);
    if (!fromFile.empty())
        return fromFile;
    return home + "/Desktop";
}

String commonProgramsDirectory()
{
    const std::string_view fromEnvironment = environment("LIM_COMMON_PROGRAMS_DIR");
    if (!fromEnvironment.empty())
        return String(fromEnvironment);
    return String(kDefaultCommonProgramsDir);
}

} // namespace Tess::Platform

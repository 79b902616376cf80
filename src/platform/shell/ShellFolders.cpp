#include "platform/shell/ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace Tess::Platform {

namespace {

// The value of an environment variable; empty when unset.
std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

String homeDirectory()
{
    const std::string_view home = environment("HOME");
    if (!home.empty())
        return String(home);
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr)
        return String(entry->pw_dir);
    return String();
}

std::string readWholeFile(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Trims blanks (spaces and tabs) at both ends.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

String desktopFromUserDirs(std::string_view fileText, std::string_view home)
{
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
    String found;
    while (!fileText.empty()) {
        const std::size_t end = fileText.find('\n');
        std::string_view line = trimmed(fileText.substr(0, end));
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);

        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line = trimmed(line.substr(kKey.size()));
        if (line.empty() || line.front() != '=')
            continue;
        line = trimmed(line.substr(1));
        if (line.size() < 2 || line.front() != '"' || line.back() != '"')
            continue;
        line = line.substr(1, line.size() - 2);

        String value;
        if (line.substr(0, 6) == "$HOME/") {
            value = String(home);
            line.remove_prefix(5); // keeps the separator
        } else if (line == "$HOME") {
            value = String(home);
            line = {};
        } else if (line.empty() || line.front() != '/') {
            continue;
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        found = value;
    }
    return found;
}

String desktopDirectory()
{
    const std::string_view fromEnvironment = environment("XDG_DESKTOP_DIR");
    if (!fromEnvironment.empty())
        return String(fromEnvironment);

    const String home = homeDirectory();
    if (home.empty())
        return String();

    String configHome(environment("XDG_CONFIG_HOME"));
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

/*
 * Extracts the desktop directory from the text of a user-dirs file without touching the file
 * system. A later usable line overrides an earlier one, while a malformed line leaves the earlier
 * result standing.
 */
#include "platform/shell/ShellFolders.h"

namespace Tess::Platform {

namespace {

// Trims blanks (spaces and tabs) at both ends.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The '\r' is dropped so that lines ending in CRLF still end in their closing quote.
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
        // On a last line without '\n', `end` is npos and end + 1 would wrap to 0, so the loop
        // would never finish.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);

        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line = trimmed(line.substr(kKey.size()));
        // This also rejects longer keys that share the prefix, such as XDG_DESKTOP_DIRS.
        if (line.empty() || line.front() != '=')
            continue;
        line = trimmed(line.substr(1));
        if (line.size() < 2 || line.front() != '"' || line.back() != '"')
            continue;
        line = line.substr(1, line.size() - 2);

        String value;
        if (line.substr(0, 6) == "$HOME/") {
            value = String(home);
            // With home /home/me, "$HOME/Desk" leaves "/Desk" and gives /home/me/Desk.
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

} // namespace Tess::Platform

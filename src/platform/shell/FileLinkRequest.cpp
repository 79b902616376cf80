/*
 * Turns a shortcut request into a link file on disk. createFileLink screens the request's texts,
 * gets the destination from linkFilePath, then copies the fields into a ShellLink and saves it.
 * linkFilePath joins the folder picked by chooseLinkFolder to the name from formLinkName, once
 * isLinkName has accepted that name. Failures come back as an empty string, so a caller has to
 * test the result.
 */
#include "platform/shell/FileLinkRequest.h"

#include "platform/text/TextConversion.h"
#include "platform/shell/ShellFolders.h"
#include "platform/shell/ShellLink.h"

namespace Tess::Platform {

WindowsPathParts splitWindowsPath(std::u16string_view path)
{
    WindowsPathParts parts;
    if (path.size() >= 2 && path[1] == u':') {
        parts.drive = WString(path.substr(0, 2));
        path.remove_prefix(2);
    }
    // From here the path has lost its drive, so C:\Tools\app.v2.exe yields directory "\Tools\",
    // file name "app.v2" and extension ".exe".
    const std::size_t lastSeparator = path.find_last_of(u"\\/");
    if (lastSeparator != std::u16string_view::npos) {
        parts.directory = WString(path.substr(0, lastSeparator + 1));
        path.remove_prefix(lastSeparator + 1);
    }
    // The dot is looked for after the directory is cut off; otherwise the dot in C:\a.b\tool would
    // split the folder name.
    const std::size_t lastDot = path.rfind(u'.');
    if (lastDot != std::u16string_view::npos) {
        parts.extension = WString(path.substr(lastDot));
        path = path.substr(0, lastDot);
    }
    parts.fileName = WString(path);
    return parts;
}

bool isPlainFileName(std::u16string_view name)
{
    // The ".." test also refuses names such as "a..b"; the last test is what catches a single ".".
    if (name.empty() || name.find(u"..") != std::u16string_view::npos ||
        name.find_first_not_of(u'.') == std::u16string_view::npos)
        return false;
    for (char16_t unit : name) {
        if (unit == u'/' || unit == u'\\' || unit < 0x20 || (unit >= 0x7F && unit <= 0x9F))
            return false;
    }
    return true;
}

bool hasDisplayControl(std::u16string_view text)
{
    for (char16_t unit : text) {
        if (unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E) ||
            (unit >= 0x2066 && unit <= 0x2069) || unit == 0x2028 || unit == 0x2029)
            return true;
    }
    return false;
}

bool isLinkName(std::u16string_view name)
{
    return isPlainFileName(name) && !hasDisplayControl(name);
}

// The result refers into `folders`, which must outlive it. The comparison is exact, so u"Desktop"
// selects the programs folder.
const String& chooseLinkFolder(const FileLinkRequest& request, const LinkFolders& folders)
{
    if (request.destination && *request.destination == u"desktop")
        return folders.desktop;
    return folders.commonPrograms;
}

WString formLinkName(const FileLinkRequest& request)
{
    if (!request.shortcutName.empty())
        return request.shortcutName;
    const WindowsPathParts parts = splitWindowsPath(request.exePath);
    if (!parts.fileName.empty())
        return parts.fileName;
    if (!parts.drive.empty())
        return parts.drive.substr(0, 1);
    return WString();
}

String linkFilePath(const FileLinkRequest& request, const LinkFolders& folders)
{
    const WString name = formLinkName(request);
    const String& folder = chooseLinkFolder(request, folders);
    if (!isLinkName(name) || folder.empty())
        return String();

    String path = folder;
    // The folder is known not to be empty here, so back() is valid. A folder that already ends in
    // the separator does not get a second one.
    if (path.back() != kShellPathSeparator)
        path += kShellPathSeparator;
    path += toNarrow(name);
    path += ".lnk";
    // The limit counts UTF-16 units, not UTF-8 bytes, so the finished path, ".lnk" included, is
    // converted back before it is measured.
    if (toWide(path).size() > kMaxLinkPathUnits)
        return String();
    return path;
}

String createFileLink(const FileLinkRequest& request, const LinkFolders& folders)
{
    const auto holdsNul = [](std::u16string_view text) { return text.find(u'\0') != std::u16string_view::npos; };
    if (holdsNul(request.exePath) || holdsNul(request.description) || holdsNul(request.arguments) ||
        holdsNul(request.icon) || holdsNul(request.workingDirectory) || holdsNul(request.shortcutName) ||
        (request.destination && holdsNul(*request.destination)))
        return String();

    const String path = linkFilePath(request, folders);
    if (path.empty())
        return String();

    ShellLink link;
    link.targetPath = request.exePath;
    link.description = request.description;
    link.arguments = request.arguments;
    link.workingDirectory = request.workingDirectory;
    link.iconLocation = request.icon;
    link.iconIndex = 0;
    if (!saveShellLink(link, path.c_str()))
        return String();
    return path;
}

} // namespace Tess::Platform

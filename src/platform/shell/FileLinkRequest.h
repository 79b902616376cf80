#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace Tess::Platform {

// A Windows path split as the C runtime's path splitting does it: the drive
// ("C:" when the second unit is ':'), the directory up to and including the
// last '\' or '/', the file name up to its last '.', and the extension from
// that '.'. Parts that are not there are empty.
struct WindowsPathParts {
    WString drive;
    WString directory;
    WString fileName;
    WString extension;
};
WindowsPathParts splitWindowsPath(std::u16string_view path);

// True when `name` can stand as one file name inside a folder: not empty, not
// made of dots alone, no '/' or '\', no "..", no control character (U+0000 to
// U+001F, U+007F to U+009F).
bool isPlainFileName(std::u16string_view name);

// True when `text` holds a character that changes how the text around it is
// shown: the bidirectional marks and controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) or the line and paragraph separators
// (U+2028, U+2029). A name holding one can be shown as something else than it
// is ("tool\u202Eexe.txt" shows as "tooltxt.exe").
bool hasDisplayControl(std::u16string_view text);

// True when `name` can be a link's name: a plain file name without display
// controls.
bool isLinkName(std::u16string_view name);

// A request for a shortcut to an installed program. Absent texts are empty.
struct FileLinkRequest {
    WString exePath;          // link target, a Windows path
    WString description;
    WString arguments;
    WString icon;             // icon location; the icon index is always 0
    WString workingDirectory;
    WString shortcutName;     // link file name without ".lnk"; empty: from exePath
    // u"desktop": the user's desktop folder; anything else or absent: the
    // all-users programs folder.
    std::optional<WString> destination;
};

// The folders a link can go to (UTF-8 file-system paths, as ShellFolders.h gives them).
struct LinkFolders {
    String desktop;
    String commonPrograms;
};

// Longest link file path in UTF-16 units: 260 with the terminating zero.
inline constexpr std::size_t kMaxLinkPathUnits = 259;

// The folder the request's link goes to.
const String& chooseLinkFolder(const FileLinkRequest& request, const LinkFolders& folders);

// The link's name without ".lnk": shortcutName when not empty, else the file
// name of exePath without its extension, else the drive letter of exePath
// (u"C" for u"C:\\"). Empty when none of them is there.
WString formLinkName(const FileLinkRequest& request);

// The full path of the link file, <folder>/<name>.lnk ('\\' on Windows: see
// kShellPathSeparator). Empty when the name
// cannot be formed or is not a link name (isLinkName), when the folder is
// unknown, or when the path would not fit in kMaxLinkPathUnits.
String linkFilePath(const FileLinkRequest& request, const LinkFolders& folders);

// Writes the shortcut the request describes and returns its path. Returns
// empty, having written nothing, when any text of the request holds U+0000
// (the link's zero-terminated copies would cut it short), when linkFilePath
// gives nothing or when the file cannot be written (an existing link at the
// path then stays as it was).
// The folder is not created. An existing link at the path is replaced.
String createFileLink(const FileLinkRequest& request, const LinkFolders& folders);

} // namespace Tess::Platform

#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstdint>

namespace Tess::Platform {

// The fields of a Windows shell link (.lnk file). Texts are UTF-16 as the
// Windows shell takes them; paths are Windows path texts given by the caller
// (u"C:\\Program Files\\Tool\\tool.exe", u"\\\\server\\share\\tool.exe") and
// are stored as given: nothing is resolved against this machine's files.
// An empty text leaves its part out of the file.
struct ShellLink {
    WString targetPath;
    WString description;
    WString arguments;
    WString workingDirectory;
    WString iconLocation;
    std::int32_t iconIndex = 0;
    std::uint32_t showCommand = 1; // SW_SHOWNORMAL
};

// The bytes of a shell link file in the binary .lnk layout: the 0x4C-byte
// header (class id 00021401-0000-0000-C000-000000000046), the link info with
// the target as local base path (drive and relative paths) or as network
// share and path suffix (\\server\share\...), the string data in UTF-16
// (description, working directory, arguments, icon location) and the
// terminal extra-data block. All numbers little-endian. The link info's
// ANSI copies of the path are in the system ANSI code page ('?' for what it
// lacks); its Unicode copies are exact.
// Throws std::length_error when a text has more than 65535 UTF-16 units.
String encodeShellLink(const ShellLink& link);

// Writes the link file at `path` (a local file-system path, UTF-8) in one
// step: a temporary file beside it is written and renamed over it, so the
// path holds either its old content or the whole new link. Here the file is
// encodeShellLink's; on Windows the shell's link object (IShellLinkW) writes
// it, through IPersistFile::Save. An existing file is replaced. Returns
// false, leaving no file of its own behind, when the link cannot be encoded
// or the file cannot be written.
bool saveShellLink(const ShellLink& link, const char* path);

} // namespace Tess::Platform

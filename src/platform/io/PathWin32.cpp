/*
 * Asks Windows what lies at a path. The two existence tests share one attribute lookup and differ
 * only in the directory bit they want. Resolving instead opens the path, has the system name what
 * the handle refers to, and rewrites that name in the framework's form.
 */
#include "platform/io/Path.h"

#include "platform/io/WindowsPath.h"

#include <iterator>
#include <string>
#include <windows.h>

namespace Tess {

namespace {

// The path's attributes, INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD attributesOf(const Path& path)
{
    if (path.native().empty())
        return INVALID_FILE_ATTRIBUTES;
    const WString wide = path.toWide();
    return GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

} // namespace

bool Path::fileExists() const
{
    const DWORD attributes = attributesOf(*this);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Path::directoryExists() const
{
    const DWORD attributes = attributesOf(*this);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<Path> Path::resolved() const
{
    if (text_.empty())
        return std::nullopt;
    const WString wide = toWide();
    // Opening with backup semantics opens a folder too; the handle names the
    // final file, every link on the way followed.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    wchar_t buffer[32768];
    const DWORD length = GetFinalPathNameByHandleW(file, buffer, static_cast<DWORD>(std::size(buffer)),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    // Zero means failure. When the buffer is too small the call returns the size it needs instead,
    // so a length at or above the buffer's size means there is no usable text in it.
    if (length == 0 || length >= std::size(buffer))
        return std::nullopt;
    // A name such as "\\?\C:\a\b" comes out as "C:/a/b".
    return fromWide(Platform::frameworkPathOf(std::u16string(reinterpret_cast<const char16_t*>(buffer), length)));
}

} // namespace Tess

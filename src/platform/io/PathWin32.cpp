#include "platform/io/Path.h"

#include "platform/io/WindowsPath.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <windows.h>

namespace Tess {

namespace {

// The system's own reading of the path's parts: the C++ library's path of
// wide text, which knows drives, shares, "\\?\" and both separators.
std::filesystem::path nativeOf(const Path& path)
{
    const WString wide = path.toWide();
    return std::filesystem::path(std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size()));
}

Path pathOf(const std::filesystem::path& native)
{
    const std::wstring& wide = native.native();
    return Path::fromWide(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The path's attributes, INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD attributesOf(const Path& path)
{
    if (path.native().empty())
        return INVALID_FILE_ATTRIBUTES;
    const WString wide = path.toWide();
    return GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

} // namespace

// The name is appended, never read as a path of its own: "C:\a" + "D:b" is
// "C:\a\D:b", which the system then refuses, not "D:b".
Path Path::join(std::string_view name) const
{
    Path joined(*this);
    if (nativeOf(*this).has_filename())
        joined.text_ += '\\';
    joined.text_ += name;
    return joined;
}

Path Path::parent() const
{
    std::filesystem::path native = nativeOf(*this);
    // A trailing separator ends no part: "C:\a\b\" is in "C:\a".
    while (native.has_relative_path() && !native.has_filename())
        native = native.parent_path();
    return pathOf(native.parent_path());
}

Path Path::sibling(std::string_view name) const
{
    return pathOf(nativeOf(*this).remove_filename()).join(name);
}

String Path::fileName() const
{
    return pathOf(nativeOf(*this).filename()).native();
}

bool Path::present() const
{
    if (text_.empty())
        return false;
    if (attributesOf(*this) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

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

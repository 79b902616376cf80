/*
 * Opens a file just long enough to read its identity from the handle, and tests a folder by
 * creating a file in it; nothing stays open or is remembered between calls.
 */
#include "platform/io/FileVersion.h"

#include <windows.h>

namespace Tess::Platform {
namespace {

// 100-nanosecond ticks in a second, the unit of a FILETIME.
constexpr std::uint64_t kTicksPerSecond = 10000000;

} // namespace

FileVersion fileVersionOf(const Path& path)
{
    FileVersion version;
    if (path.native().empty())
        return version;
    const WString wide = path.toWide();
    // No access rights are needed to read the metadata, and full sharing lets others read, write
    // or delete the file meanwhile. Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open, so
    // it counts as not existing.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return version;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    // Closed before the result is tested, so both ways out release the handle.
    CloseHandle(file);
    if (!known)
        return version;
    // The two 32-bit halves make one tick count: 50000003 ticks become 5 seconds and a fraction of
    // 3. FILETIME counts from 1601, not 1970, so these seconds do not compare with those of the
    // POSIX side.
    const std::uint64_t written =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    version.exists = true;
    version.volume = info.dwVolumeSerialNumber;
    version.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    version.modifiedSeconds = static_cast<std::int64_t>(written / kTicksPerSecond);
    version.modifiedFraction = static_cast<std::int64_t>(written % kTicksPerSecond);
    version.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return version;
}

// Windows keeps no simple write bit for a folder: a file is made there, and
// removed, to find out.
bool folderWritable(const Path& folder)
{
    wchar_t name[MAX_PATH];
    const WString wide = folder.toWide();
    // Given 0 as its number, GetTempFileNameW picks an unused name and creates the file, which is
    // why it must be deleted below.
    if (GetTempFileNameW(reinterpret_cast<const wchar_t*>(wide.c_str()), L"lim", 0, name) == 0)
        return false;
    DeleteFileW(name);
    return true;
}

} // namespace Tess::Platform

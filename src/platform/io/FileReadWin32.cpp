#include "platform/io/FileRead.h"
#include "platform/io/FileReadOutcome.h"
#include "platform/io/WindowsError.h"
#include "platform/text/TextConversion.h"

#include <cerrno>
#include <windows.h>

namespace Tess::Platform {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

FileContents readRegularFile(const char* path, std::size_t maxBytes)
{
    const WString wide = toWide(path);
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return failed(FileContents::Failure::Directory, "a directory");
    // A pipe or a device is refused by its type, before anything is read from it.
    const Handle file(CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return systemFailure(FileContents::Failure::Open, errnoOfWindowsError(GetLastError()));
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return failed(FileContents::Failure::NotRegular, "not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return systemFailure(FileContents::Failure::Open, errnoOfWindowsError(GetLastError()));
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return tooLarge(maxBytes);

    FileContents contents;
    contents.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            return systemFailure(FileContents::Failure::Read, errnoOfWindowsError(GetLastError()));
        if (got == 0)
            break;
        if (contents.bytes.size() + got > maxBytes)
            return tooLarge(maxBytes);
        contents.bytes.append(buffer, got);
    }
    return contents;
}

} // namespace Tess::Platform

#include "platform/io/FileRead.h"
#include "platform/io/WindowsError.h"
#include "platform/text/TextConversion.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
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
    void release() { handle_ = INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Opens `path` for reading with sharing that lets others write and delete it;
// INVALID_HANDLE_VALUE on failure, with the reason in GetLastError.
HANDLE openForReading(const WString& wide)
{
    return CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool isDirectory(const WString& wide)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd(other.fd), failure(other.failure), systemError(other.systemError), size(other.size)
{
    other.fd = -1;
}

RegularFile::~RegularFile()
{
    if (fd >= 0)
        ::_close(fd);
}

// The descriptor is the C run-time's, over the file's handle, so that the
// run-time's read works on it as on the POSIX side.
RegularFile openRegularFile(const char* path)
{
    RegularFile file;
    const WString wide = toWide(path);
    if (isDirectory(wide)) {
        file.failure = FileContents::Failure::Directory;
        return file;
    }
    Handle handle(openForReading(wide));
    if (handle.get() == INVALID_HANDLE_VALUE) {
        file.failure = FileContents::Failure::Open;
        file.systemError = errnoOfWindowsError(GetLastError());
        return file;
    }
    // A pipe or a device is refused by its type, before anything is read from it.
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        file.failure = FileContents::Failure::NotRegular;
        return file;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size)) {
        file.failure = FileContents::Failure::Open;
        file.systemError = errnoOfWindowsError(GetLastError());
        return file;
    }
    file.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_RDONLY | _O_BINARY);
    if (file.fd < 0) {
        file.failure = FileContents::Failure::Open;
        file.systemError = errno;
        return file;
    }
    handle.release();  // the descriptor owns it now
    file.size = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

} // namespace Tess::Platform

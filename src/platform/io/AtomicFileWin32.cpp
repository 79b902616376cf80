// rand_s, the C run-time's interface to the system's random numbers.
#define _CRT_RAND_S

#include "platform/io/AtomicFile.h"

#include "platform/io/AtomicFileNames.h"
#include "platform/io/Path.h"
#include "platform/io/PendingFiles.h"
#include "platform/io/WindowsError.h"
#include "platform/text/TextConversion.h"
#include "platform/text/WindowsText.h"

#include <cerrno>
#include <cstdlib>
#include <windows.h>

namespace Tess::Platform {
namespace {

// Names tried before giving up (each collision means a file of that name exists).
constexpr int kNameAttempts = 100;

// WriteFile takes at most this much in one call.
constexpr std::size_t kLargestWrite = 1u << 30;

WString wideOf(const std::string& path)
{
    return toWide(path);
}

bool failWith(DWORD error)
{
    errno = errnoOfWindowsError(error);
    return false;
}

// Replaces the template's trailing X's with random name characters.
void fillRandomPart(std::string& temporary)
{
    const std::size_t start = temporary.size() - kTemporaryRandomLength;
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
        unsigned int random = 0;
        rand_s(&random);
        temporary[start + i] = kTemporaryNameCharacters[random % (sizeof kTemporaryNameCharacters - 1)];
    }
}

HANDLE handleOf(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

std::string randomTemporaryName(std::string_view path)
{
    std::string name = temporaryTemplate(path);
    fillRandomPart(name);
    return name;
}

// The file the writer replaces for `path`: the path itself, or the file a
// symbolic link there names (the link stays, the file it names is replaced
// in its own folder). A missing file is created. Fails with EISDIR for a
// folder and with kNotRegularFileError for what is not a file on a disk
// (a device such as NUL or CON, a pipe): renaming over it would replace the
// node instead of writing to what it stands for.
bool AtomicFileWriter::resolveTarget(const char* path, std::string& target)
{
    target = path;
    const WString wide = wideOf(path);
    const DWORD attributes = GetFileAttributesW(windowsText(wide));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return false;
    }
    const HANDLE existing = CreateFileW(windowsText(wide), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Nothing there: the file is created. A dangling link keeps its name.
        return error == ERROR_FILE_NOT_FOUND || failWith(error);
    }
    const DWORD type = GetFileType(existing);
    CloseHandle(existing);
    if (type != FILE_TYPE_DISK) {
        errno = kNotRegularFileError;
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const std::optional<Path> named = Path(path).resolved();
        if (!named) {
            errno = ENOENT;
            return false;
        }
        target = std::string(named->native());
    }
    return true;
}

// Creates a new temporary file from `templ`; on success `templ` holds the name used.
// The mode has no Windows meaning: the new file gets the folder's inherited access.
std::intptr_t AtomicFileWriter::createTemporary(std::string& templ, unsigned)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fillRandomPart(templ);
        const WString wide = wideOf(templ);
        const HANDLE file = CreateFileW(windowsText(wide), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return reinterpret_cast<std::intptr_t>(file);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            failWith(error);
            return kNoFile;
        }
    }
    errno = EEXIST;
    return kNoFile;
}

bool AtomicFileWriter::write(const WritePiece* pieces, std::size_t count)
{
    if (!isOpen()) {
        errno = EBADF;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const char* at = static_cast<const char*>(pieces[i].bytes);
        std::size_t left = pieces[i].size;
        while (left > 0) {
            const auto chunk = static_cast<DWORD>(left < kLargestWrite ? left : kLargestWrite);
            DWORD written = 0;
            if (!WriteFile(handleOf(file_), at, chunk, &written, nullptr)) {
                failWith(GetLastError());
                return fail();
            }
            if (written == 0) {
                errno = EIO;
                return fail();
            }
            at += written;
            left -= written;
        }
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (!isOpen()) {
        errno = EBADF;
        return false;
    }
    if (sync_ == Sync::WaitForDisk && !FlushFileBuffers(handleOf(file_))) {
        failWith(GetLastError());
        return fail();
    }
    const HANDLE file = handleOf(file_);
    file_ = kNoFile;
    const WString temporary = wideOf(temporary_);
    const WString target = wideOf(target_);
    if (!CloseHandle(file) ||
        !MoveFileExW(windowsText(temporary), windowsText(target), MOVEFILE_REPLACE_EXISTING)) {
        failWith(GetLastError());
        return fail();
    }
    forgetPendingFile(pendingPlace_);
    pendingPlace_ = -1;
    temporary_.clear();
    target_.clear();
    return true;
}

void AtomicFileWriter::abort()
{
    const int error = errno;
    if (isOpen())
        CloseHandle(handleOf(file_));
    file_ = kNoFile;
    if (!temporary_.empty()) {
        const WString temporary = wideOf(temporary_);
        DeleteFileW(windowsText(temporary));
    }
    forgetPendingFile(pendingPlace_);
    pendingPlace_ = -1;
    temporary_.clear();
    target_.clear();
    errno = error;
}

} // namespace Tess::Platform

#include "platform/io/PendingFiles.h"
#include "platform/io/PendingFilesTable.h"
#include "platform/text/TextConversion.h"

#include <cerrno>
#include <windows.h>

namespace Tess::Platform {
namespace {

// Holders share it; the console's handler takes it whole, so that it waits
// for every InterruptsHeld to end.
SRWLOCK interruptLock = SRWLOCK_INIT;

void deleteFile(const char* path)
{
    const WString wide = toWide(path);
    DeleteFileW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

void removeFolder(const char* path)
{
    const WString wide = toWide(path);
    RemoveDirectoryW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

// Runs on a thread of its own; the next handler (the system's) then ends
// the process as the interrupt would have.
BOOL WINAPI removeOnInterrupt(DWORD)
{
    AcquireSRWLockExclusive(&interruptLock);
    PendingTable::removeKept(deleteFile, removeFolder);
    ReleaseSRWLockExclusive(&interruptLock);
    return FALSE;
}

} // namespace

InterruptsHeld::InterruptsHeld() noexcept : saved_{}
{
    const int savedErrno = errno;
    AcquireSRWLockShared(&interruptLock);
    errno = savedErrno;
}

InterruptsHeld::~InterruptsHeld()
{
    const int savedErrno = errno;
    ReleaseSRWLockShared(&interruptLock);
    errno = savedErrno;
}

void removePendingFilesOnInterrupt() noexcept
{
    SetConsoleCtrlHandler(removeOnInterrupt, TRUE);
}

} // namespace Tess::Platform

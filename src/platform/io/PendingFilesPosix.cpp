/*
 * Cleans up kept files when an interrupt arrives, and lets a thread put interrupts off.
 * removePendingFilesOnInterrupt installs one handler for all the signals in kInterrupts; the
 * handler empties the shared table's files and folders, then raises the signal again with its
 * default action. InterruptsHeld blocks the same signals through the thread's mask.
 */
#include "platform/io/PendingFiles.h"
#include "platform/io/PendingFilesTable.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace Tess::Platform {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

void unlinkFile(const char* path)
{
    ::unlink(path);
}

void removeFolder(const char* path)
{
    ::rmdir(path);
}

extern "C" void removeAndEnd(int signalNumber)
{
    const int savedErrno = errno;
    PendingTable::removeKept(unlinkFile, removeFolder);
    // Ends the process as the signal would have, so that the parent learns
    // what happened.
    std::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    // The raised signal is blocked while its own handler runs, so raise returns and the process
    // ends only once this function has.
    errno = savedErrno;
}

sigset_t* savedMask(std::uint64_t* storage)
{
    // The header reserves plain integers so that it need not include the signal headers; this
    // stops the build if a sigset_t would not fit.
    static_assert(sizeof(sigset_t) <= sizeof(std::uint64_t[16]), "InterruptsHeld keeps a sigset_t");
    return reinterpret_cast<sigset_t*>(storage);
}

} // namespace

InterruptsHeld::InterruptsHeld() noexcept
{
    const int savedErrno = errno;
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signalNumber : kInterrupts)
        sigaddset(&interrupts, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, savedMask(saved_));
    errno = savedErrno;
}

// Puts back the earlier mask rather than unblocking the signals, so an inner holder that ends
// leaves an outer one's block in force.
InterruptsHeld::~InterruptsHeld()
{
    const int savedErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, savedMask(saved_), nullptr);
    errno = savedErrno;
}

void removePendingFilesOnInterrupt() noexcept
{
    for (const int signalNumber : kInterrupts) {
        struct sigaction current {};
        // A null action only queries the current one, so an ignored signal is found before
        // anything is changed.
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        // Blocks all the interrupts while the handler runs, so a second one cannot break into the
        // removal.
        for (const int other : kInterrupts)
            sigaddset(&action.sa_mask, other);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace Tess::Platform

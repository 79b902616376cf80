#include "platform/io/PendingFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace Tess::Platform {
namespace {

#ifdef PATH_MAX
constexpr std::size_t kPathMax = PATH_MAX;
#else
constexpr std::size_t kPathMax = 4096;
#endif

// More than the writers a program ever has open at once.
constexpr int kPlaces = 64;

// A place goes Free -> Filling (its path being copied) -> Kept -> Free. The
// handler removes only Kept paths, whose bytes are complete.
enum State : int { kFree = 0, kFilling = 1, kKept = 2 };

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");
std::atomic<int> states[kPlaces];
char paths[kPlaces][kPathMax];

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeAndEnd(int signalNumber)
{
    const int savedErrno = errno;
    for (int place = 0; place < kPlaces; ++place) {
        if (states[place].load(std::memory_order_acquire) == kKept)
            ::unlink(paths[place]);
    }
    // Kept folders go once the files kept in them are gone.
    for (int place = 0; place < kPlaces; ++place) {
        if (states[place].load(std::memory_order_acquire) == kKept)
            ::rmdir(paths[place]);
    }
    // Ends the process as the signal would have, so that the parent learns
    // what happened.
    std::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    errno = savedErrno;
}

} // namespace

int keepPendingFile(const char* path) noexcept
{
    if (path == nullptr)
        return -1;
    const std::size_t length = std::strlen(path);
    if (length == 0 || length >= kPathMax)
        return -1;
    for (int place = 0; place < kPlaces; ++place) {
        int expected = kFree;
        if (!states[place].compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
            continue;
        std::memcpy(paths[place], path, length + 1);
        states[place].store(kKept, std::memory_order_release);
        return place;
    }
    return -1;
}

void forgetPendingFile(int place) noexcept
{
    if (place < 0 || place >= kPlaces)
        return;
    states[place].store(kFree, std::memory_order_release);
}

InterruptsHeld::InterruptsHeld() noexcept
{
    const int savedErrno = errno;
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signalNumber : kInterrupts)
        sigaddset(&interrupts, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &saved_);
    errno = savedErrno;
}

InterruptsHeld::~InterruptsHeld()
{
    const int savedErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    errno = savedErrno;
}

void removePendingFilesOnInterrupt() noexcept
{
    for (const int signalNumber : kInterrupts) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kInterrupts)
            sigaddset(&action.sa_mask, other);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace Tess::Platform

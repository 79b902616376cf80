#include "platform/io/PendingFiles.h"
#include "platform/io/PendingFilesTable.h"

#include <atomic>
#include <climits>
#include <cstring>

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

} // namespace

void PendingTable::removeKept(void (*removeFile)(const char* path), void (*removeFolder)(const char* path)) noexcept
{
    for (int place = 0; place < kPlaces; ++place) {
        if (states[place].load(std::memory_order_acquire) == kKept)
            removeFile(paths[place]);
    }
    for (int place = 0; place < kPlaces; ++place) {
        if (states[place].load(std::memory_order_acquire) == kKept)
            removeFolder(paths[place]);
    }
}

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

} // namespace Tess::Platform

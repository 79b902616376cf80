#pragma once

#include "platform/core/Export.h"

#include <cstddef>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace Tess {

// The framework heap. frameAllocate returns null when the heap is exhausted;
// frameDeallocate accepts null. Thread-safe.
TESS_API void* frameAllocate(std::size_t bytes) noexcept;
TESS_API void frameDeallocate(void* block) noexcept;

// frameAllocate for callers that raise std::bad_alloc on an exhausted heap.
inline void* frameAllocateOrThrow(std::size_t bytes)
{
    void* block = frameAllocate(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// Standard allocator on the framework heap: every string and container of the
// plug-in and the assistant uses it. A null allocation raises std::bad_alloc.
template <class T>
struct Allocator {
    using value_type = T;

    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(frameAllocateOrThrow(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { frameDeallocate(block); }

    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const Allocator<U>&) const noexcept { return false; }
};

// Narrow text in the framework's form (UTF-8).
using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;
// Wide text (UTF-16 code units).
using WString = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator<char16_t>>;

template <class T>
using Vector = std::vector<T, Allocator<T>>;

template <class K, class V, class Less = std::less<>>
using Map = std::map<K, V, Less, Allocator<std::pair<const K, V>>>;

} // namespace Tess

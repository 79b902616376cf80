#pragma once

#include "platform/core/Base.h"
#include "platform/core/Export.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

namespace Tess {

// Base of every reference-counted framework object. A new object starts at 0
// references; the first SmartPtr takes one. release() destroys the object when
// the count reaches 0. Classes with several interfaces derive from RefCount
// virtually, so they keep one count whichever interface a holder uses.
// Objects live on the framework heap: operator new raises std::bad_alloc when
// it is exhausted, the nothrow form gives null.
class TESS_API RefCount : public virtual Base {
public:
    RefCount() noexcept = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;
    ~RefCount() override;

    void addRef() const noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept;
    long refCount() const noexcept { return count_.load(std::memory_order_relaxed); }

    static void* operator new(std::size_t bytes);
    static void operator delete(void* block) noexcept;
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

private:
    mutable std::atomic<long> count_{0};
};

// Owning pointer to a RefCount object: adds a reference on copy, releases on
// destruction.
template <class T>
class SmartPtr {
public:
    SmartPtr() noexcept = default;
    SmartPtr(T* object) noexcept : object_(object) { if (object_) object_->addRef(); }
    SmartPtr(const SmartPtr& other) noexcept : SmartPtr(other.object_) {}
    SmartPtr(SmartPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    SmartPtr(const SmartPtr<U>& other) noexcept : SmartPtr(other.get()) {}
    ~SmartPtr() { if (object_) object_->release(); }

    SmartPtr& operator=(SmartPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace Tess

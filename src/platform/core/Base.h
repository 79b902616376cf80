#pragma once

#include "platform/core/Export.h"

namespace Tess {

// Root of the framework's object model. Shared as a virtual base, so that an
// object reached through any of its interfaces is one object with one
// destructor.
class TESS_API Base {
public:
    Base() noexcept = default;
    virtual ~Base();
};

// Mix-in that forbids copies.
class TESS_API NonCopyable {
public:
    NonCopyable() noexcept = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;

protected:
    ~NonCopyable() = default;
};

} // namespace Tess

#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/settings/Value.h"

#include <string_view>
#include <utility>

namespace Tess::State {

// A set of job-setting changes committed together through the UI host. A key
// set twice keeps its last value in its first place.
class TESS_API Transition {
public:
    Transition() = default;
    Transition(std::string_view key, Value value) { set(key, std::move(value)); }

    Transition& set(std::string_view key, Value value);

    // key := value, in the order the keys were first set.
    const Vector<std::pair<String, Value>>& changes() const noexcept { return changes_; }
    bool empty() const noexcept { return changes_.empty(); }

private:
    Vector<std::pair<String, Value>> changes_;
};

} // namespace Tess::State

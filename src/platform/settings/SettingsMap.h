#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/settings/Value.h"

#include <string_view>

namespace Tess {

// Keyed settings. Keys compare exactly and case-sensitively.
class TESS_API SettingsMap {
public:
    // The assignable entry for a key; a key the map lacks is added holding the
    // empty text.
    Value& entry(std::string_view key);
    // The value for a key, or the empty text when the map lacks it.
    Value lookup(std::string_view key) const;
    bool contains(std::string_view key) const;

    const Map<String, Value>& entries() const { return values_; }

private:
    Map<String, Value> values_;
};

} // namespace Tess

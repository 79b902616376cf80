/*
 * Collects changes in the order their keys were first set; setting a key again replaces its value
 * in place.
 */
#include "platform/settings/Transition.h"

namespace Tess::State {

Transition& Transition::set(std::string_view key, Value value)
{
    for (auto& [existing, existingValue] : changes_) {
        if (existing == key) {
            existingValue = std::move(value);
            return *this;
        }
    }
    changes_.emplace_back(String(key), std::move(value));
    return *this;
}

} // namespace Tess::State

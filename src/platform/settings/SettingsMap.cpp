/*
 * Finds settings by key; entry adds a missing one, while lookup and contains leave the map
 * unchanged.
 */
#include "platform/settings/SettingsMap.h"

namespace Tess {

Value& SettingsMap::entry(std::string_view key)
{
    auto found = values_.find(key);
    if (found == values_.end())
        found = values_.emplace(String(key), Value()).first;
    return found->second;
}

// Returned by value, as a missing key has no stored Value to refer to.
Value SettingsMap::lookup(std::string_view key) const
{
    const auto found = values_.find(key);
    return found == values_.end() ? Value() : found->second;
}

bool SettingsMap::contains(std::string_view key) const
{
    return values_.find(key) != values_.end();
}

} // namespace Tess

/*
 * Keeps a root map and named sections, which load empties before the backing store fills them
 * through readInto.
 */
#include "platform/settings/SettingsStore.h"

#include "platform/settings/FileBackingStoreIO.h"

namespace Tess {

SmartPtr<SettingsStore> SettingsStore::make(bool writable)
{
    return SmartPtr<SettingsStore>(new SettingsStore(writable));
}

bool SettingsStore::load(Services::FileBackingStoreIO& backing)
{
    clear();
    return backing.readInto(*this);
}

const SettingsMap& SettingsStore::section(std::string_view name) const
{
    // Shared by all stores and alive after the call, so the reference returned for a missing name
    // stays valid.
    static const SettingsMap empty;
    const auto found = sections_.find(name);
    return found == sections_.end() ? empty : found->second;
}

SettingsMap& SettingsStore::editSection(std::string_view name)
{
    auto found = sections_.find(name);
    // Added only when missing, so an existing section keeps its keys.
    if (found == sections_.end())
        found = sections_.emplace(String(name), SettingsMap()).first;
    return found->second;
}

void SettingsStore::clear()
{
    root_ = SettingsMap();
    sections_.clear();
}

} // namespace Tess

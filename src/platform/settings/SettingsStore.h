#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsMap.h"

#include <string_view>
#include <utility>

namespace Tess {

namespace Services {
class FileBackingStoreIO;
}

// Settings store: keys of its own plus named sections, each a settings map.
// Section and key names compare exactly and case-sensitively.
class TESS_API SettingsStore : public RefCount {
public:
    // An empty store.
    static SmartPtr<SettingsStore> make(bool writable = true);

    // Replaces the content with the document of the backing store. On a
    // missing, unreadable or malformed document the store is left empty and
    // false is returned.
    bool load(Services::FileBackingStoreIO& backing);

    SettingsMap& root() { return root_; }
    const SettingsMap& root() const { return root_; }
    // The section of that name; a missing one reads as an empty map.
    const SettingsMap& section(std::string_view name) const;
    // The section of that name, added empty when missing.
    SettingsMap& editSection(std::string_view name);
    const Map<String, SettingsMap>& sections() const { return sections_; }

    void clear();
    bool writable() const { return writable_; }

private:
    explicit SettingsStore(bool writable) : writable_(writable) {}

    bool writable_;
    SettingsMap root_;
    Map<String, SettingsMap> sections_;
};

// A settings store held by value, as the host hands a plug-in its
// configuration: every copy holds one reference to the same store, and
// ending a copy releases it.
class TESS_API Settings {
public:
    Settings() : store_(SettingsStore::make(true)) {}
    explicit Settings(SmartPtr<SettingsStore> store) : store_(std::move(store)) {}

    // A key of the store itself; the empty text when it lacks the key.
    Value lookup(std::string_view key) const { return store_ ? store_->root().lookup(key) : Value(); }
    // Null after the copy was ended.
    SettingsStore* store() const noexcept { return store_.get(); }
    // Ends this copy: its reference is released.
    void end() noexcept { store_ = SmartPtr<SettingsStore>(); }

private:
    SmartPtr<SettingsStore> store_;
};

} // namespace Tess

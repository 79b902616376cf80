#pragma once

#include "platform/Export.h"
#include "platform/FrameAllocator.h"
#include "platform/Host.h"
#include "platform/RefCount.h"
#include "platform/SettingsMap.h"
#include "platform/Signal.h"
#include "platform/Transition.h"
#include "platform/Value.h"
#include "platform/devlink/Device.h"

#include <string_view>

namespace Tess {

// The argument of a setting's change signal: the key and its new value.
struct TESS_API ModelSelectionChange {
    String key;
    Value value;
};

// The job settings of a UI host: the values of the current document or
// printer that travel with the job.
class TESS_API JobSettings : public RefCount {
public:
    // The value of a key; the empty text when it has none.
    Value lookup(std::string_view key) const { return map_.lookup(key); }
    // The map itself, as the PrintTicket conversions take it.
    SettingsMap& map() noexcept { return map_; }
    const SettingsMap& map() const noexcept { return map_; }

private:
    SettingsMap map_;
};

// A host that shows a settings UI. Besides the host's services it keeps the
// job settings with a change signal per key, commits transitions, resets keys
// to their defaults and holds the printer device. Used from one thread.
class TESS_API UIHost : public Host {
public:
    using ChangeSignal = Signal<const ModelSelectionChange&>;

    explicit UIHost(SettingsMap configuration);
    ~UIHost() override;

    SmartPtr<JobSettings> settings() const { return settings_; }
    // The change signal of a key (made on first use).
    ChangeSignal& settingChanged(std::string_view key);

    // Applies every change of the transition together; then, when `notify`
    // is true, fires the change signal of each key whose value changed, in
    // the transition's order. A key set to the value it holds fires nothing.
    // `flags` is reserved and must be 0.
    void commit(const State::Transition& transition, int flags, bool notify);

    // The defaults table. A created plug-in's chrome package may bring one
    // (chrome://<name>/content/defaults.xml, a settings-store document whose
    // root keys are setting keys); its keys are added to the table.
    const SettingsMap& defaults() const noexcept { return defaults_; }
    void setDefault(std::string_view key, Value value) { defaults_.entry(key) = std::move(value); }
    // Returns the keys to their defaults in one commit (a key without a
    // default becomes the empty text); their change signals fire as above.
    void resetToDefaults(const Vector<String>& keys);

    // The printer device; one that answers nothing until a host sets another.
    SmartPtr<Device> device() const { return device_; }
    void setDevice(SmartPtr<Device> device) { device_ = std::move(device); }

protected:
    void pluginCreated(const String& name) override;

private:
    void loadDefaults(std::string_view location);

    SmartPtr<JobSettings> settings_;
    Map<String, ChangeSignal> signals_;
    SettingsMap defaults_;
    SmartPtr<Device> device_;
};

} // namespace Tess

#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/host/Host.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsMap.h"
#include "platform/core/Signal.h"
#include "platform/settings/Transition.h"
#include "platform/settings/Value.h"
#include "platform/devlink/Device.h"
#include "platform/xul/GUI.h"
#include "platform/xul/Window.h"

#include <functional>
#include <memory>

#include <string_view>

namespace Tess {

// The argument of a setting's change signal: the key and its new value.
struct DEVLINK_API ModelSelectionChange {
    String key;
    Value value;
};

// The job settings of a UI host: the values of the current document or
// printer that travel with the job.
class DEVLINK_API JobSettings : public RefCount {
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
class DEVLINK_API UIHost : public Host {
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

    // --- Windows and dialogs ---

    // The document-properties UI: loads the page from a chrome location,
    // offers its GUI document to every loaded plug-in (attachGui, in load
    // order), fires the GUI signal, shows the page's panel (its visible
    // signal fires) and then attaches the framework's own page handling,
    // whose slots therefore come after the plug-ins'. The page window is the
    // main window and is open afterwards. ResourceError/DomError when the
    // page cannot be loaded.
    SmartPtr<XUL::GUI> showDocumentProperties(std::string_view pageLocation);
    XUL::Window* mainWindow() const noexcept { return gui_ ? gui_->page().get() : nullptr; }
    // The open window that has the focus: the innermost running modal dialog,
    // else the main window while it is open; null when none is open.
    XUL::Window* focusWindow() const noexcept;

    // A child dialog from a chrome location, asked for by the window `parent`
    // (the dialog keeps no tie to it); null when it cannot be loaded.
    SmartPtr<XUL::Window> openChildDialog(std::string_view location, XUL::Window* parent);
    // Opens the dialog and runs it modally: the modal pump delivers the user's
    // actions one at a time until the dialog closes. Without a pump, or when
    // the pump has no more actions, the dialog is closed as by its close box
    // (neither accepted nor cancelled).
    void runModal(XUL::Window& dialog);
    // The modal pump: carries out one user action and returns true, or
    // returns false when there are none left.
    void setModalPump(std::function<bool()> pump) { modalPump_ = std::move(pump); }

    // Help requests, recorded in order as (file, topic), and shown by the
    // help viewer when a front-end has set one.
    void showHelp(std::u16string_view file, std::u16string_view topic);
    using HelpViewer = std::function<void(std::u16string_view file, std::u16string_view topic)>;
    void setHelpViewer(HelpViewer viewer) { helpViewer_ = std::move(viewer); }
    const Vector<std::pair<WString, WString>>& helpShown() const noexcept { return helpShown_; }

    // How often the framework's generic pattern editor ran.
    int genericEdits() const noexcept { return genericEdits_; }
    void recordGenericEdit() noexcept { ++genericEdits_; }

protected:
    void pluginCreated(const String& name) override;

private:
    void loadDefaults(std::string_view location);
    void releaseUI() noexcept;

    SmartPtr<JobSettings> settings_;
    Map<String, ChangeSignal> signals_;
    SettingsMap defaults_;
    SmartPtr<Device> device_;
    SmartPtr<XUL::GUI> gui_;
    std::unique_ptr<SignalTarget> pageHandling_;
    Vector<XUL::Window*> modalWindows_;
    std::function<bool()> modalPump_;
    Vector<std::pair<WString, WString>> helpShown_;
    HelpViewer helpViewer_;
    int genericEdits_ = 0;
};

} // namespace Tess

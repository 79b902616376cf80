#pragma once

#include "platform/core/Export.h"
#include "platform/host/Host.h"
#include "platform/host/IPlugin.h"
#include "platform/core/Signal.h"

namespace Tess {

// Base of a UI plug-in: keeps the host, the name it was created under, its
// configuration and the creation context, and answers the plug-in operations
// a plug-in does not override (all do nothing).
class DEVLINK_API UIPlugin : public virtual IPlugin, public SignalTarget {
public:
    UIPlugin(Host* host, const String& name, Settings configuration, SmartPtr<RefCount> context);
    ~UIPlugin() override;

    void onLoaded() override;
    void onUnloading() override;
    void attachGui(SmartPtr<XUL::GUI> gui) override;
    void detachGui() override;
    const String& name() const override;
    Host* host() const override;
    const Settings& configuration() const override;

    const SmartPtr<RefCount>& context() const noexcept { return context_; }
    // The host's enabled flag of this plug-in.
    bool isEnabled() const noexcept;
    void setEnabled(bool enabled) noexcept;

private:
    Host* host_;
    String name_;
    Settings configuration_;
    SmartPtr<RefCount> context_;
};

} // namespace Tess

#pragma once

#include "platform/core/Base.h"
#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsStore.h"

namespace Tess {

class Host;
namespace XUL {
class GUI;
}

// A plug-in of the framework host. The host owns it through references and
// calls it on its one UI thread. The operations, in table order:
class TESS_API IPlugin : public virtual RefCount, public NonCopyable {
public:
    // After the host has loaded all its plug-ins.
    virtual void onLoaded() = 0;
    // Before the host releases its plug-ins.
    virtual void onUnloading() = 0;
    // When the host builds a settings UI: the GUI document of that UI.
    virtual void attachGui(SmartPtr<XUL::GUI> gui) = 0;
    // When that UI goes.
    virtual void detachGui() = 0;
    // The name the plug-in was created under; other plug-ins are found by it.
    virtual const String& name() const = 0;
    // The host that created the plug-in.
    virtual Host* host() const = 0;
    // The plug-in configuration the host gave at creation ("helpfile", "helpid").
    virtual const Settings& configuration() const = 0;
};

// The factory every plug-in library exports by this name with C linkage:
//   host           the host creating the plug-in (outlives it)
//   configuration  the plug-in's configuration, by value: the callee owns and ends this copy
//   name           the requested plug-in name
//   reserved       not used
//   context        by value; the callee releases it (a created plug-in may keep its own copy)
// Result: the new plug-in with the reference count its construction leaves
// (the caller takes it), or null when the library has no plug-in of that name.
using CreatePluginFunction = IPlugin* (*)(Host* host, Settings configuration, const String& name, void* reserved,
                                          SmartPtr<RefCount> context);
constexpr char kCreatePluginExport[] = "createPlugin";

} // namespace Tess

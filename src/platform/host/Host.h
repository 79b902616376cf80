#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/host/IPlugin.h"
#include "platform/io/Path.h"
#include "platform/settings/Registry.h"
#include "platform/settings/SettingsMap.h"
#include "platform/system/SharedLibrary.h"
#include "platform/host/UIServices.h"

#include <memory>
#include <string_view>

namespace Tess {

// Host configuration keys.
constexpr char kHostPrinterName[] = "tessellar.printer.name";  // wide text: the printer's name
constexpr char kHostUserPath[] = "tessellar.user.path";        // wide text: the directory of the user's files
constexpr char kHostUIMode[] = "UIMode";                       // "DocProp" in the document-properties UI

// The framework host: loads plug-in libraries, creates their plug-ins
// through their createPlugin export and keeps them, in load order, each with
// its enabled flag. It also keeps the configured plug-in names (the printer's
// plug-in list), the read-only host configuration, the UI services and the
// registry root. Used from one thread.
class TESS_API Host : public NonCopyable {
public:
    struct LoadedPlugin {
        SmartPtr<IPlugin> plugin;
        bool enabled;
    };

    explicit Host(SettingsMap configuration);
    // Releases the plug-ins (last loaded first), then closes their libraries.
    virtual ~Host();

    const SettingsMap& configuration() const noexcept { return configuration_; }

    // The configured plug-in names, in order (";" may be an entry).
    Vector<String> pluginNames() const { return pluginNames_; }
    void setPluginNames(Vector<String> names) { pluginNames_ = std::move(names); }

    // Opens the library (once per path) and asks its createPlugin for `name`.
    // A created plug-in is appended to the loaded plug-ins, enabled, and the
    // string bundle of its chrome package (chrome://<name>/content/strings.xml),
    // when there is one, is added to the UI services; a package folder without
    // one is told to the services' load-failure watcher. Null when the library has
    // no plug-in of that name; ResourceError when the library cannot be loaded
    // or lacks the export.
    SmartPtr<IPlugin> createPlugin(const Path& library, std::string_view name, Settings configuration = Settings());
    // Appends a plug-in made some other way, enabled.
    void addPlugin(SmartPtr<IPlugin> plugin);
    const Vector<LoadedPlugin>& loadedPlugins() const noexcept { return plugins_; }

    // The enabled flag; a plug-in this host has not loaded is not enabled.
    bool isPluginEnabled(const IPlugin& plugin) const noexcept;
    void setPluginEnabled(const IPlugin& plugin, bool enabled) noexcept;

    // Calls onLoaded of every loaded plug-in, in order.
    void notifyLoaded();

    XUL::UIServices& uiServices() noexcept { return uiServices_; }

    // The registry of the printers: under the root set here, else under the
    // registry's default root (RegistryError when there is none).
    Registry registry() const;
    void setRegistryRoot(Path root) { registryRoot_ = std::move(root); }

protected:
    // After a plug-in was created under `name`: lets a derived host load the
    // resources of its chrome package.
    virtual void pluginCreated(const String& name);
    // Calls onUnloading and releases every plug-in, last loaded first. A
    // derived host calls it from its own destructor, before the objects the
    // plug-ins' handlers are connected to go away.
    void releasePlugins() noexcept;

private:
    Platform::SharedLibrary& openLibrary(const Path& library);

    SettingsMap configuration_;
    Vector<String> pluginNames_;
    Vector<LoadedPlugin> plugins_;
    Vector<std::pair<String, std::unique_ptr<Platform::SharedLibrary>>> libraries_;
    XUL::UIServices uiServices_;
    Path registryRoot_;
};

} // namespace Tess

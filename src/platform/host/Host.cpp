#include "platform/host/Host.h"

#include "platform/host/Chrome.h"
#include "platform/core/Exception.h"

#include <string>

namespace Tess {

Host::Host(SettingsMap configuration) : configuration_(std::move(configuration)) {}

Host::~Host()
{
    releasePlugins();
    // Unloaded last loaded first.
    while (!libraries_.empty())
        libraries_.pop_back();
}

void Host::releasePlugins() noexcept
{
    for (auto& loaded : plugins_) {
        try {
            loaded.plugin->onUnloading();
        } catch (...) {
            // A plug-in that fails to say goodbye is released all the same.
        }
    }
    while (!plugins_.empty())
        plugins_.pop_back();
}

Platform::SharedLibrary& Host::openLibrary(const Path& library)
{
    for (const auto& [path, loaded] : libraries_) {
        if (path == library.native())
            return *loaded;
    }
    std::string why;
    std::unique_ptr<Platform::SharedLibrary> loaded = Platform::SharedLibrary::load(library.native().c_str(), why);
    if (!loaded)
        throw ResourceError("cannot load plug-in library " + std::string(library.native()) + ": " + why);
    libraries_.emplace_back(library.native(), std::move(loaded));
    return *libraries_.back().second;
}

SmartPtr<IPlugin> Host::createPlugin(const Path& library, std::string_view name, Settings configuration)
{
    auto create = reinterpret_cast<CreatePluginFunction>(openLibrary(library).symbol(kCreatePluginExport));
    if (create == nullptr)
        throw ResourceError("plug-in library " + std::string(library.native()) + " has no export createPlugin");
    const String requested(name);
    SmartPtr<IPlugin> plugin(create(this, std::move(configuration), requested, nullptr, SmartPtr<RefCount>()));
    if (!plugin)
        return plugin;
    addPlugin(plugin);
    pluginCreated(requested);
    return plugin;
}

void Host::addPlugin(SmartPtr<IPlugin> plugin)
{
    plugins_.push_back({std::move(plugin), true});
}

void Host::pluginCreated(const String& name)
{
    const String bundle = Chrome::contentLocation(name, "strings.xml");
    try {
        if (Chrome::resolve(bundle).fileExists()) {
            uiServices_.addStringBundle(bundle);
        } else if (Chrome::root().join(name).directoryExists()) {
            // The plug-in has a chrome package, but the bundle is not in it:
            // its display-text keys stay as they are written. The attempt
            // tells the services' watcher why the bundle cannot be read.
            uiServices_.loadResource(bundle);
        }
    } catch (const ResourceError&) {
        // A name that cannot be a chrome package has no bundle.
    }
}

Registry Host::registry() const
{
    return Registry(registryRoot_.native().empty() ? Registry::defaultRoot() : registryRoot_);
}

bool Host::isPluginEnabled(const IPlugin& plugin) const noexcept
{
    for (const LoadedPlugin& loaded : plugins_) {
        if (loaded.plugin.get() == &plugin)
            return loaded.enabled;
    }
    return false;
}

void Host::setPluginEnabled(const IPlugin& plugin, bool enabled) noexcept
{
    for (LoadedPlugin& loaded : plugins_) {
        if (loaded.plugin.get() == &plugin)
            loaded.enabled = enabled;
    }
}

void Host::notifyLoaded()
{
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        SmartPtr<IPlugin> plugin = plugins_[i].plugin;
        plugin->onLoaded();
    }
}

} // namespace Tess

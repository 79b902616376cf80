#pragma once

#include "platform/text/TextConversion.h"
#include "support/SystemPath.h"
#include "platform/devlink/UIHost.h"
#include "support/TempDir.h"

#include <initializer_list>
#include <memory>
#include <string>

// A UI host in a temporary directory (registry root, user path) that loads
// the plug-in library and the companion stand-ins the way the driver's host
// does, through their createPlugin exports.
class PluginHost {
public:
    explicit PluginHost(const char* uiMode = "DocProp")
    {
        Tess::SettingsMap configuration;
        configuration.entry(Tess::kHostPrinterName) = Tess::Value(u"Office MFP");
        configuration.entry(Tess::kHostUserPath) = Tess::Value(Tess::toWide(dir.path()));
        configuration.entry(Tess::kHostUIMode) = Tess::Value(uiMode);
        host = std::make_unique<Tess::UIHost>(configuration);
        host->setRegistryRoot(Tess::Path(dir.file("registry")));
    }

    // Loads the named plug-ins in order: "latentimagemarkpack" from the plug-in
    // library, every other name from the stand-ins.
    void load(std::initializer_list<const char*> names, Tess::Settings configuration = Tess::Settings())
    {
        for (const char* name : names) {
            const bool ours = std::string(name) == "latentimagemarkpack";
            host->createPlugin(Tess::Path(ours ? SystemPath(LIMPACK) : SystemPath(LIMCOMPANIONS)), name, configuration);
        }
    }

    Tess::IPlugin* find(const char* name) const
    {
        for (const auto& loaded : host->loadedPlugins()) {
            if (loaded.plugin->name() == name)
                return loaded.plugin.get();
        }
        return nullptr;
    }

    TempDir dir;
    std::unique_ptr<Tess::UIHost> host;
};

// libFuzzer target for PrintTickets as the plug-in reads them: the host
// loads the plug-in library (LIMPACK) and hands it each ticket through
// PTPlugin::fromPrintTicket, with its schema from the chrome package.
//
// The input is a ticket document. Any input may be refused with DomError.
// Checked beyond the sanitizers: when the ticket selected the enhanced
// pattern, the plug-in's own ticket for the settings (toPrintTicket, job
// scope), as XML text, reads back into the same settings.

#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/devlink/PTPlugin.h"
#include "platform/devlink/UIHost.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"
#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using Tess::Dom::Node;

// The settings a job has before its ticket is read.
Tess::SettingsMap JobSettings()
{
    Tess::SettingsMap settings;
    settings.entry(kLipOn) = Tess::Value("Off");
    settings.entry(kLipOverlay) = Tess::Value("False");
    settings.entry(kLipSelectedPattern) = Tess::Value("Pattern1");
    return settings;
}

// The host lives to the end of the process and is never destroyed, so that
// the plug-in library stays loaded while libFuzzer reads its coverage.
Tess::PTPlugin& LoadedPlugin()
{
    static const TempDir directory;
    static Tess::UIHost* const host = [] {
        Tess::SettingsMap configuration;
        configuration.entry(Tess::kHostPrinterName) = Tess::Value(u"Office MFP");
        auto* made = new Tess::UIHost(configuration);
        made->setRegistryRoot(Tess::Path(directory.file("registry")));
        made->createPlugin(Tess::Path(LIMPACK), kPluginName);
        return made;
    }();
    auto* plugin = dynamic_cast<Tess::PTPlugin*>(host->loadedPlugins().at(0).plugin.get());
    if (plugin == nullptr)
        std::abort();
    return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tess::PTPlugin& plugin = LoadedPlugin();
    Tess::SettingsMap settings = JobSettings();
    try {
        plugin.fromPrintTicket(Node::parseDocument(std::string_view(reinterpret_cast<const char*>(data), size)),
                               settings);
    } catch (const Tess::DomError&) {
        return 0;
    }
    if (settings.lookup(kLipSelectedPattern) != Tess::Value(kEnhancedPattern))
        return 0;

    const Tess::SmartPtr<Node> ticket = plugin.toPrintTicket(settings, 0);
    Tess::SettingsMap readBack = JobSettings();
    plugin.fromPrintTicket(Node::parseDocument(ticket->toXml()), readBack);
    for (const char* key : {kLipOn, kLipOverlay, kLipSelectedPattern, kLimOn, kLimOverlay, kLimSelectedPattern}) {
        if (readBack.lookup(key) != settings.lookup(key))
            std::abort();
    }
    return 0;
}

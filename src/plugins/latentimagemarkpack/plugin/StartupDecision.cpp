// The start-up decision: whether the feature is offered for this printer, and
// the printer's plug-in list that follows from it.
#include "plugins/latentimagemarkpack/plugin/LatentImageMarkPackPlugin.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"
#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"

#include "platform/core/Exception.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextConversion.h"
#include "platform/devlink/UIHost.h"

#include <algorithm>

namespace Tess::XUL {
namespace {

// The configured names split at the first ";" entry: the usable part takes
// part in the decision, the rest (";" and what follows) is kept as it is.
struct NameList {
    Vector<String> usable;
    Vector<String> rest;
};

NameList splitAtListEnd(const Vector<String>& names)
{
    const auto end = std::find(names.begin(), names.end(), kPluginListEnd);
    return NameList{Vector<String>(names.begin(), end), Vector<String>(end, names.end())};
}

struct CompanionsSeen {
    bool effect = false;
    bool lip = false;
};

// An entry holding "effect" anywhere counts as the effect plug-in, else one
// holding "lip" as the lip plug-in.
CompanionsSeen scanCompanions(const Vector<String>& usable)
{
    CompanionsSeen seen;
    for (const String& name : usable) {
        if (name.find(kEffectPluginName) != String::npos)
            seen.effect = true;
        else if (name.find(kLipPluginName) != String::npos)
            seen.lip = true;
        if (seen.effect && seen.lip)
            break;
    }
    return seen;
}

// Enables the first loaded plug-in named exactly "lip"; false when there is none.
bool enableLoadedLip(Host& host)
{
    for (const Host::LoadedPlugin& loaded : host.loadedPlugins()) {
        if (loaded.plugin->name() == kLipPluginName) {
            host.setPluginEnabled(*loaded.plugin, true);
            return true;
        }
    }
    return false;
}

bool isOffered(const JobSettings& settings, const CompanionsSeen& seen)
{
    const Value modelSelection = settings.lookup(kModelSelection);
    if (modelSelection == Value("Universal"))
        return false;
    if (settings.lookup(kRk3Model) == Value(kTrueValue))
        return false;
    if (settings.lookup(kMonochromeModel) == Value(kTrueValue))
        return false;
    if (modelSelection == Value("Pinewood"))
        return false;
    return seen.effect && seen.lip;
}

void removeEntries(Vector<String>& names, const char* name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// The usable part sorted byte-wise (equal entries keep their order), then the
// ";" entry and the entries after it unchanged, so that the printer's list
// loses nothing of its configuration.
Vector<String> listToWrite(NameList list)
{
    std::stable_sort(list.usable.begin(), list.usable.end());
    Vector<String> names = std::move(list.usable);
    names.insert(names.end(), list.rest.begin(), list.rest.end());
    return names;
}

// Writes the list to the printer's "Plugins" entry. A registry failure leaves
// the old list as it was and is ignored: the decision stands.
void writePrinterPlugins(const Host& host, const Vector<String>& names)
{
    Vector<WString> wide;
    wide.reserve(names.size());
    for (const String& name : names)
        wide.push_back(toWide(name));
    const WString printer = host.configuration().lookup(kHostPrinterName).toWide();
    try {
        host.registry().openPrinter(printer).openEntry(kPluginsRegistryEntry, true).writeStrings(wide);
    } catch (const RegistryError&) {
    }
}

} // namespace

void LatentImageMarkPackPlugin::onLoaded()
{
    if (!isEnabled())
        return;
    // Without a UI host (the print path) there are no model settings to decide
    // on; nothing is disabled and the printer's list is left alone.
    const auto* uiHost = dynamic_cast<const UIHost*>(host());
    if (uiHost == nullptr)
        return;

    NameList list = splitAtListEnd(host()->pluginNames());
    CompanionsSeen seen = scanCompanions(list.usable);

    bool listChanged = false;
    if (seen.effect && !seen.lip && enableLoadedLip(*host())) {
        list.usable.emplace_back(kLipPluginName);
        seen.lip = true;
        listChanged = true;
    }

    const SmartPtr<JobSettings> settings = uiHost->settings();
    const bool offered = isOffered(*settings, seen);
    if (!offered) {
        setEnabled(false);
        removeEntries(list.usable, kPluginName);
    }

    if (!offered || listChanged) {
        const Vector<String> names = listToWrite(std::move(list));
        host()->setPluginNames(names);
        writePrinterPlugins(*host(), names);
    }
}

} // namespace Tess::XUL

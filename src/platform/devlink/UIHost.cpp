/*
 * Keeps the job settings, their change signals and the defaults table of a UI host. Changes made
 * by resetToDefaults pass through commit, which stores values first and signals afterwards. The
 * defaults come from the chrome packages of plug-ins as these are created.
 */
#include "platform/devlink/UIHost.h"

#include "platform/host/Chrome.h"
#include "platform/core/Exception.h"
#include "platform/settings/FileBackingStoreIO.h"
#include "platform/settings/SettingsStore.h"

#include <stdexcept>
#include <string>

namespace Tess {

UIHost::UIHost(SettingsMap configuration)
    : Host(std::move(configuration)), settings_(new JobSettings()), device_(new Device())
{
}

UIHost::~UIHost()
{
    // The plug-ins' handlers are connected to the signals below and to the
    // page: the plug-ins go first, and with them their slots; then the page.
    releasePlugins();
    releaseUI();
}

UIHost::ChangeSignal& UIHost::settingChanged(std::string_view key)
{
    auto found = signals_.find(key);
    if (found == signals_.end())
        found = signals_.try_emplace(String(key)).first;
    return found->second;
}

void UIHost::commit(const State::Transition& transition, int flags, bool notify)
{
    if (flags != 0)
        throw std::invalid_argument("UIHost::commit: flags must be 0");
    Vector<const std::pair<String, Value>*> changed;
    SettingsMap& map = settings_->map();
    for (const auto& change : transition.changes()) {
        // An unset key reads as the empty text, so committing the empty text to it stores and
        // fires nothing.
        if (map.lookup(change.first) == change.second)
            continue;
        map.entry(change.first) = change.second;
        changed.push_back(&change);
    }
    if (!notify)
        return;
    // Firing waits until all values are stored, so a slot that reads another key of the transition
    // finds its new value. Looking up with find avoids making signals for keys nobody asked about.
    for (const auto* change : changed) {
        const auto found = signals_.find(change->first);
        if (found != signals_.end())
            found->second.emit(ModelSelectionChange{change->first, change->second});
    }
}

void UIHost::resetToDefaults(const Vector<String>& keys)
{
    State::Transition transition;
    for (const String& key : keys)
        transition.set(key, defaults_.lookup(key));
    commit(transition, 0, true);
}

void UIHost::pluginCreated(const String& name)
{
    Host::pluginCreated(name);
    const String location = Chrome::contentLocation(name, "defaults.xml");
    try {
        if (!Chrome::resolve(location).fileExists())
            return;
    } catch (const ResourceError&) {
        return;  // a name that cannot be a chrome package has no defaults
    }
    // Stays outside the try block so that a defaults file that exists but cannot be loaded raises
    // its error.
    loadDefaults(location);
}

void UIHost::loadDefaults(std::string_view location)
{
    auto store = SettingsStore::make(false);
    SmartPtr<Services::FileBackingStoreIO> backing(new Services::FileBackingStoreIO(Chrome::resolve(location), 0, false));
    if (!store->load(*backing))
        throw ResourceError("defaults table " + std::string(location) + " is not a settings-store document");
    // When two plug-ins give the same key a default, the one loaded later replaces the earlier.
    for (const auto& [key, value] : store->root().entries())
        defaults_.entry(key) = value;
}

} // namespace Tess

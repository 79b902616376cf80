#include "platform/settings/Registry.h"
#include "support/SystemPath.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace {

Tess::Vector<Tess::String> Names(std::initializer_list<const char*> names)
{
    Tess::Vector<Tess::String> list;
    for (const char* name : names)
        list.emplace_back(name);
    return list;
}

std::optional<Tess::Vector<Tess::WString>> StoredPlugins(const PluginHost& host)
{
    // The printer name has to equal the one PluginHost puts into its configuration, or another
    // printer's entry would be read.
    return host.host->registry().openPrinter(u"Office MFP").openEntry("Plugins", false).readStrings();
}

TEST(StartupDecisionTest, ALoadedPluginWhoseNameOnlyBeginsWithLipIsNotEnabled)
{
    PluginHost host;
    host.host->setPluginNames(Names({"effect", "latentimagemarkpack"}));
    // The companion "lip" is absent. A match by prefix would take "lipstick" for it, enable that
    // plug-in and leave ours enabled; instead ours is disabled and only "effect" is stored.
    host.load({"effect", "latentimagemarkpack", "lipstick"});
    Tess::IPlugin* lipstick = host.find("lipstick");
    host.host->setPluginEnabled(*lipstick, false);

    host.host->notifyLoaded();

    EXPECT_FALSE(host.host->isPluginEnabled(*lipstick));
    EXPECT_FALSE(host.host->isPluginEnabled(*host.find("latentimagemarkpack")));
    EXPECT_EQ(StoredPlugins(host), (Tess::Vector<Tess::WString>{u"effect"}));
}

TEST(StartupDecisionTest, ARegistryThatCannotBeWrittenLeavesTheDecisionStanding)
{
    PluginHost host;
    // A plain file takes the place of the directory, so writing the registry below it has to fail.
    WriteFileBytes(host.dir.file("registry"), "a file where the registry's directory should be");
    host.host->setPluginNames(Names({"effect", "lip", "latentimagemarkpack"}));
    // Both companions are loaded, so it is this setting, committed before the plug-ins load, that
    // gets the plug-in disabled.
    host.host->commit(Tess::State::Transition("MonochromeModel", Tess::Value("True")), 0, false);
    host.load({"effect", "lip", "latentimagemarkpack"});

    EXPECT_NO_THROW(host.host->notifyLoaded());
    EXPECT_FALSE(host.host->isPluginEnabled(*host.find("latentimagemarkpack")));
    EXPECT_EQ(ReadFileBytes(host.dir.file("registry")), "a file where the registry's directory should be");
}

TEST(StartupDecisionTest, AHostWithoutUIDecidesNothingAndWritesNothing)
{
    TempDir dir;
    Tess::SettingsMap configuration;
    configuration.entry(Tess::kHostPrinterName) = Tess::Value(u"Office MFP");
    Tess::Host host(configuration);
    host.setRegistryRoot(Tess::Path(dir.file("registry")));
    host.setPluginNames(Names({"latentimagemarkpack"}));  // no companions: a UI host would disable it
    const auto plugin = host.createPlugin(Tess::Path(SystemPath(LIMPACK)), "latentimagemarkpack");
    ASSERT_TRUE(plugin);

    host.notifyLoaded();

    EXPECT_TRUE(host.isPluginEnabled(*plugin));
    EXPECT_EQ(host.pluginNames(), Names({"latentimagemarkpack"}));
    EXPECT_FALSE(FileExists(dir.file("registry")));
}

TEST(StartupDecisionTest, ADisabledPluginDecidesNothing)
{
    PluginHost host;
    host.host->setPluginNames(Names({"latentimagemarkpack"}));
    host.load({"latentimagemarkpack"});
    // Without this call the missing companions would lead the plug-in to disable itself and store
    // a new list. Disabled beforehand, it has to leave the names and the registry untouched.
    host.host->setPluginEnabled(*host.find("latentimagemarkpack"), false);
    host.host->notifyLoaded();
    EXPECT_EQ(host.host->pluginNames(), Names({"latentimagemarkpack"}));
    EXPECT_FALSE(FileExists(host.dir.file("registry")));
}

} // namespace

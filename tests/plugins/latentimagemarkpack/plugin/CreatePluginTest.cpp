#include "platform/xul/EffectPlugin.h"
#include "support/SystemPath.h"
#include "platform/devlink/PTPlugin.h"
#include "platform/system/SharedLibrary.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class CreatePluginTest : public testing::Test {
protected:
    CreatePluginTest()
    {
        std::string error;
        library_ = Tess::Platform::SharedLibrary::load(SystemPath(LIMPACK), error);
        if (library_ != nullptr)
            create_ = reinterpret_cast<Tess::CreatePluginFunction>(library_->symbol(Tess::kCreatePluginExport));
    }

    PluginHost host_;
    std::unique_ptr<Tess::Platform::SharedLibrary> library_;
    Tess::CreatePluginFunction create_ = nullptr;
};

TEST_F(CreatePluginTest, OnlyTheExactNameCreatesThePluginAndTheByValueArgumentsEndOnce)
{
    ASSERT_NE(create_, nullptr);
    // The last name has 21 characters, the 19 of the real name plus a NUL and an x, so a
    // comparison that stopped at the NUL would wrongly accept it.
    const struct {
        std::string name;
        bool created;
    } cases[] = {
        {"latentimagemarkpack", true},
        {"LatentImageMarkPack", false},
        {"LATENTIMAGEMARKPACK", false},
        {"latentimagemarkpack ", false},
        {"latentimagemarkpac", false},
        {"", false},
        {std::string("latentimagemarkpack\0x", 21), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        auto store = Tess::SettingsStore::make(true);
        store->root().entry("helpfile") = Tess::Value(u"lim.chm");
        Tess::SmartPtr<Tess::RefCount> context(new Tess::RefCount());

        // The by-value arguments end with this statement, so the counts read below show only
        // lasting references: 1 + 1 = 2 for the accepted name, 1 + 0 = 1 for the others.
        Tess::IPlugin* raw = create_(host_.host.get(), Tess::Settings(store), Tess::String(c.name), nullptr, context);
        Tess::SmartPtr<Tess::IPlugin> plugin(raw);

        ASSERT_EQ(plugin.get() != nullptr, c.created);
        // Ours and, when a plug-in was made, the copy the plug-in keeps: nothing more, nothing less.
        const long kept = c.created ? 1 : 0;
        EXPECT_EQ(store->refCount(), 1 + kept);
        EXPECT_EQ(context->refCount(), 1 + kept);
        if (plugin) {
            EXPECT_EQ(raw->refCount(), 1);  // the factory adds no reference of its own
            EXPECT_EQ(plugin->name(), "latentimagemarkpack");
            EXPECT_EQ(plugin->configuration().lookup("helpfile"), Tess::Value(u"lim.chm"));
            EXPECT_EQ(plugin->host(), host_.host.get());
        }
        // Destroying the plug-in (its page members all null) releases its copies.
        plugin = Tess::SmartPtr<Tess::IPlugin>();
        EXPECT_EQ(store->refCount(), 1);
        EXPECT_EQ(context->refCount(), 1);
    }
}

TEST_F(CreatePluginTest, OneObjectWithOneCountWhicheverInterfaceHoldsIt)
{
    host_.load({"latentimagemarkpack"});
    Tess::IPlugin* plugin = host_.find("latentimagemarkpack");
    ASSERT_NE(plugin, nullptr);
    auto* ticketSide = dynamic_cast<Tess::PTPlugin*>(plugin);
    auto* targetSide = dynamic_cast<Tess::SignalTarget*>(plugin);
    ASSERT_NE(ticketSide, nullptr);
    ASSERT_NE(targetSide, nullptr);
    // The host holds references of its own, so the test compares with this reading instead of a
    // fixed number.
    const long before = plugin->refCount();
    {
        // Held through one interface, counted through another: if each base had its own counter,
        // the count seen through plugin would not move.
        Tess::SmartPtr<Tess::PTPlugin> held(ticketSide);
        EXPECT_EQ(plugin->refCount(), before + 1);
    }
    EXPECT_EQ(plugin->refCount(), before);
    EXPECT_EQ(dynamic_cast<Tess::XUL::EffectPlugin*>(plugin), nullptr);
}

} // namespace

/*
 * Checks how the host applies settings changes and reports them, and how a device description
 * answers queries. The fixture connects one listener to the signals of keys A and B; the tests
 * commit a transition, or reset keys, and compare the listener's log. A log entry joins the change
 * received with what the settings hold at that moment, so it shows order as well as content.
 */
#include "platform/devlink/UIHost.h"
#include "platform/core/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each change it hears with the values of the watched keys at that moment.
class Watcher : public Tess::SignalTarget {
public:
    explicit Watcher(Tess::UIHost& host) : host_(host) {}
    void onChanged(const Tess::ModelSelectionChange& change)
    {
        std::string seen = std::string(change.key) + "=" + std::string(change.value.toNarrow());
        for (const char* key : {"A", "B"})
            seen += std::string(" ") + key + ":" + std::string(host_.settings()->lookup(key).toNarrow());
        log.push_back(seen);
    }
    std::vector<std::string> log;

private:
    Tess::UIHost& host_;
};

class UIHostTest : public testing::Test {
protected:
    UIHostTest() : host_(Tess::SettingsMap()), watcher_(host_)
    {
        host_.settingChanged("A").connect(&watcher_, &Watcher::onChanged);
        host_.settingChanged("B").connect(&watcher_, &Watcher::onChanged);
    }
    // Declared before watcher_, which is constructed with a reference to it.
    Tess::UIHost host_;
    Watcher watcher_;
};

TEST_F(UIHostTest, ATransitionAppliesAllItsChangesBeforeAnySignalFires)
{
    // The first entry already shows B:2 although only A's signal has fired; applying key by key
    // would log "A=1 A:1 B:" first.
    host_.commit(Tess::State::Transition("A", Tess::Value("1")).set("B", Tess::Value("2")), 0, true);
    EXPECT_EQ(watcher_.log, (std::vector<std::string>{"A=1 A:1 B:2", "B=2 A:1 B:2"}));
}

TEST_F(UIHostTest, AKeyCommittedWithItsCurrentValueFiresNothing)
{
    host_.commit(Tess::State::Transition("A", Tess::Value("1")), 0, true);
    watcher_.log.clear();
    // B was never set, and committing empty text to it counts as no change, just as "1" over "1"
    // does for A.
    host_.commit(Tess::State::Transition("A", Tess::Value("1")).set("B", Tess::Value("")), 0, true);
    EXPECT_TRUE(watcher_.log.empty());
    host_.commit(Tess::State::Transition("A", Tess::Value(1)), 0, true);  // an integer is another value
    EXPECT_EQ(watcher_.log, (std::vector<std::string>{"A=1 A:1 B:"}));
}

TEST_F(UIHostTest, ResetReturnsKeysToTheirDefaultsInOneCommit)
{
    host_.setDefault("A", Tess::Value("Thin"));
    host_.commit(Tess::State::Transition("A", Tess::Value("Thick")).set("B", Tess::Value("text")), 0, true);
    watcher_.log.clear();
    // B has no default and so goes back to empty text. The entry for A already shows B empty, so
    // both keys changed before either signal.
    host_.resetToDefaults({"A", "B"});
    EXPECT_EQ(watcher_.log, (std::vector<std::string>{"A=Thin A:Thin B:", "B= A:Thin B:"}));
}

TEST(DeviceTest, AnswersFromItsDescriptionAndEmptyTextOtherwise)
{
    TempDir dir;
    WriteFileBytes(dir.file("device.xml"),
                   "<SettingsStore><Setting key=\"OID_LIPEnhancedMFPSerialNo\">SN-0042</Setting></SettingsStore>");
    const auto device = Tess::Device::fromFile(Tess::Path(dir.file("device.xml")));
    EXPECT_EQ(device->query("OID_LIPEnhancedMFPSerialNo"), u"SN-0042");
    EXPECT_EQ(device->query("OID_Unknown"), u"");
    EXPECT_THROW(Tess::Device::fromFile(Tess::Path(dir.file("missing.xml"))), Tess::ResourceError);
}

} // namespace

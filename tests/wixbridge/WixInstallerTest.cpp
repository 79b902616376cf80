/*
 * Drives WixInstaller directly and reads back what it posts to its window's queue. Construction,
 * Plan and Apply post one message each if there is a window, while the setters for result, display
 * and launch action store a value and hand it back. GetLaunchAction can block: without a stored
 * action it posts a WM_COMMAND request and waits until SetLaunchAction supplies a non-empty text
 * from another thread. Where the messages of later calls matter, a test first drains the queue
 * with TakeAllPosted to drop the one that construction posted.
 */
#include "wixbridge/WixInstaller.h"

#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"

#include "support/PostedMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

using WireCore::json;
using WireCore::Kind;

namespace {

json objectWith(const char* key, json value) {
    json object(Kind::object);
    object.set(key, std::move(value));
    return object;
}

TEST(WixInstaller, MessageNumbers) {
    // Whoever reads the queue depends on these values. WirebusInputTest spells some of them in
    // decimal: 0x8065 is 32869, 0x0111 is 273 and 0x8005 is 32773, so a change here has to be made
    // there as well.
    EXPECT_EQ(WM_BRIDGE_ATTACHED, 0x8065u);
    EXPECT_EQ(WM_BRIDGE_PLAN, 0x8066u);
    EXPECT_EQ(WM_BRIDGE_APPLY, 0x8067u);
    EXPECT_EQ(WM_COMMAND, 0x0111u);
    EXPECT_EQ(ID_BRIDGE_LAUNCH_ACTION, 0x8005u);
}

TEST(WixInstaller, EachInstallerWithAWindowAnnouncesItselfOnce) {
    TSWindow window;
    {
        WixInstaller first(&window);
        WixInstaller second(&window);
        // This one has nowhere to post, so three installers give two messages.
        WixInstaller noWindow;
        EXPECT_EQ(TakeAllPosted(window), (std::vector<PostedMessage>{{WM_BRIDGE_ATTACHED, 0, 0},
                                                               {WM_BRIDGE_ATTACHED, 0, 0}}));
    }
    // Read after the block has ended, which shows that destroying an installer posts nothing
    // either.
    EXPECT_TRUE(TakeAllPosted(window).empty());
}

// The match is on the argument's text. The number 5 becomes the text "5", which names no action
// and posts 0, although 5 is what "install" posts. Plan answers true even when nothing matched, so
// the posted number is the one sign of an unknown action.
TEST(WixInstaller, PlanPostsTheActionNumberOfItsText) {
    // Action text (or value) and the number posted as lParam.
    const std::pair<json, LPARAM> cases[] = {
        {json("unknown"), 0}, {json("help"), 1}, {json("layout"), 2}, {json("uninstall"), 3},
        {json("cache"), 4}, {json("install"), 5}, {json("modify"), 6}, {json("repair"), 7},
        {json("updatereplace"), 8}, {json("updatereplaceembedded"), 9},
        // Exact and case-sensitive; anything else is 0.
        {json("Install"), 0}, {json("INSTALL"), 0}, {json(" install"), 0}, {json("install "), 0},
        {json("updatereplaceembeddedx"), 0}, {json(""), 0}, {json(), 0},
        // Other kinds go by their text.
        {json(5), 0}, {json(true), 0}, {objectWith("install", json(1)), 0},
    };
    TSWindow window;
    WixInstaller installer(&window);
    TakeAllPosted(window);
    for (const auto& [action, number] : cases) {
        SCOPED_TRACE(action.stringify());
        EXPECT_EQ(installer.Plan(action), json(true));
        // Expects exactly one message per call: the queue was emptied before the loop and again by
        // the check of the row before.
        EXPECT_EQ(TakeAllPosted(window), (std::vector<PostedMessage>{{WM_BRIDGE_PLAN, 0, number}}));
    }
}

TEST(WixInstaller, FixedAnswersAndWhatTheyPost) {
    struct Case {
        const char* label;
        std::function<json(WixInstaller&)> call;
        json result;
        std::vector<PostedMessage> posted;
    };
    const Case cases[] = {
        {"Apply", [](WixInstaller& i) { return i.Apply(); }, json(true), {{WM_BRIDGE_APPLY, 0, 0}}},
        {"Cancel", [](WixInstaller& i) { return i.Cancel(); }, json(true), {}},
        {"GetPackageCount", [](WixInstaller& i) { return i.GetPackageCount(); }, json(1), {}},
        {"GetPackageState", [](WixInstaller& i) { return i.GetPackageState(); }, json(), {}},
        {"GetPackageData", [](WixInstaller& i) { return i.GetPackageData(); }, json(""), {}},
        {"GetResult before any SetResult", [](WixInstaller& i) { return i.GetResult(); }, json("-1"), {}},
        {"GetLaunchDisplay before any set", [](WixInstaller& i) { return i.GetLaunchDisplay(); }, json(""), {}},
        {"GetProperty", [](WixInstaller& i) { return i.GetProperty("INSTALLFOLDER", true); }, json(""), {}},
        {"SetProperty", [](WixInstaller& i) { return i.SetProperty("INSTALLFOLDER", "/opt"); }, json(true), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new window and installer for each row keep the rows independent, so "before any
        // SetResult" holds wherever the row stands in the table.
        TSWindow window;
        WixInstaller installer(&window);
        TakeAllPosted(window);
        EXPECT_EQ(c.call(installer), c.result);
        EXPECT_EQ(TakeAllPosted(window), c.posted);
        // Cancel and the property calls leave the state as it was.
        EXPECT_EQ(installer.GetResult(), json("-1"));
        EXPECT_EQ(installer.GetPackageState(), json());
    }
}

TEST(WixInstaller, WithoutAWindowNothingIsPosted) {
    WixInstaller installer;
    // The answers are the same as with a window, so true does not show that a message was posted.
    EXPECT_EQ(installer.Plan(json("install")), json(true));
    EXPECT_EQ(installer.Apply(), json(true));
}

TEST(WixInstaller, SettersGiveBackWhatTheyStored) {
    // Argument and the stored text of the launch action / display.
    const std::pair<json, std::string> texts[] = {
        {json("notepad.exe"), "notepad.exe"}, {json(""), ""}, {json(5), "5"}, {json(true), "true"},
        {json(), ""}, {objectWith("a", json(1)), R"({"a":1})"},
    };
    TSWindow window;
    WixInstaller installer(&window);
    TakeAllPosted(window);
    for (const auto& [value, text] : texts) {
        SCOPED_TRACE(value.stringify());
        EXPECT_EQ(installer.SetLaunchDisplay(value), json(text));
        EXPECT_EQ(installer.GetLaunchDisplay(), json(text));
        // GetLaunchAction is not called in this loop: after a row that stores an empty text it
        // would wait, with no other thread to answer.
        EXPECT_EQ(installer.SetLaunchAction(value), json(text));
    }
    // The result keeps the value itself, of any kind.
    for (const json& value : {json("0"), json(1603), json(), json(false), objectWith("code", json(3010))}) {
        SCOPED_TRACE(value.stringify());
        // Nothing is turned into text here, unlike above: 1603 comes back as a number, whereas the
        // display gives "5" for 5.
        EXPECT_EQ(installer.SetResult(value), value);
        EXPECT_EQ(installer.GetResult(), value);
    }
    EXPECT_TRUE(TakeAllPosted(window).empty());
}

TEST(WixInstallerLaunchAction, KnownActionIsReturnedAtOnceWithoutAsking) {
    TSWindow window;
    WixInstaller installer(&window);
    TakeAllPosted(window);
    installer.SetLaunchAction(json("run"));
    EXPECT_EQ(installer.GetLaunchAction(), json("run"));
    EXPECT_TRUE(TakeAllPosted(window).empty());
}

// The host's side: the request arrives as a window message, and the answer
// comes from another thread than the one waiting in GetLaunchAction.
TEST(WixInstallerLaunchAction, UnknownActionIsAskedForAndAwaited) {
    TSWindow window;
    WixInstaller installer(&window);
    TakeAllPosted(window);

    // std::launch::async forces a thread of its own; a deferred call would not start until get(),
    // and the wait below would hang. The future's destructor waits for that thread, so leaving the
    // test before an action is set would block as well.
    auto answer = std::async(std::launch::async, [&installer] { return installer.GetLaunchAction(); });
    // Blocks until the request arrives, so the texts set below come after GetLaunchAction has
    // found no action and asked.
    EXPECT_EQ(window.messageQueue().wait(), (PostedMessage{WM_COMMAND, ID_BRIDGE_LAUNCH_ACTION, 0}));

    // An empty text is no answer: the caller keeps waiting.
    EXPECT_EQ(installer.SetLaunchAction(json("")), json(""));
    // A timeout is the expected outcome. A slow machine cannot make this fail wrongly, as the call
    // has nothing to return yet.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

    EXPECT_EQ(installer.SetLaunchAction(json("launch")), json("launch"));
    EXPECT_EQ(answer.get(), json("launch"));
    // One request only.
    EXPECT_TRUE(TakeAllPosted(window).empty());
}

TEST(WixInstallerLaunchAction, ManyWaitersAllGetTheAnswer) {
    TSWindow window;
    WixInstaller installer(&window);
    TakeAllPosted(window);
    std::vector<std::future<json>> answers;
    for (int i = 0; i < 3; ++i) {
        answers.push_back(std::async(std::launch::async, [&installer] { return installer.GetLaunchAction(); }));
    }
    for (int i = 0; i < 3; ++i) {
        // Taking three requests shows that the three callers found no action. Were it set sooner,
        // a late caller would return without asking and this loop would wait for good.
        EXPECT_EQ(window.messageQueue().wait(), (PostedMessage{WM_COMMAND, ID_BRIDGE_LAUNCH_ACTION, 0}));
    }
    // One call has to release the three waiters, including one that has posted its request but not
    // yet begun to wait.
    installer.SetLaunchAction(json("go"));
    for (auto& answer : answers) {
        EXPECT_EQ(answer.get(), json("go"));
    }
}

} // namespace

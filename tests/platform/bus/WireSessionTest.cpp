/*
 * Covers two ways of passing messages: named sessions that hand a call straight to the handler
 * registered for its method, and windows whose posted messages wait in a queue. WireManager gives
 * the same session for a name until that name is closed. The queue is tested for order, for timed
 * waits, for closing and for posts from several threads at once.
 */
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

using WireCore::json;

namespace {

TEST(WireSession, CallsReachTheHandlerRegisteredForTheMethod) {
    auto session = WireManager::getInstance().session("WireSession.Calls");
    EXPECT_EQ(session, WireManager::getInstance().session("WireSession.Calls"));
    EXPECT_EQ(session->name(), "WireSession.Calls");

    std::vector<std::pair<json, std::string>> emitted;
    // The handler writes to `emitted` by reference, so it must not run once this test has
    // returned.
    session->on("EVENT.Emit", [&](const json& first, const std::string& second) {
        emitted.emplace_back(first, second);
        return json("seen");
    });
    EXPECT_EQ(session->wCall("EVENT.Emit", json("progress"), "{}"), json("seen"));
    // Nobody handles this method: nothing is delivered and the answer is null.
    EXPECT_EQ(session->wCall("EVENT.Other", json("x"), "y"), json());
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].first, json("progress"));
    EXPECT_EQ(emitted[0].second, "{}");

    // A null handler takes the registration away, after which the method answers null like one
    // nobody handles.
    session->on("EVENT.Emit", nullptr);
    EXPECT_EQ(session->wCall("EVENT.Emit", json("again"), ""), json());
    EXPECT_EQ(emitted.size(), 1u);
}

TEST(WireSession, ClosedSessionIsMadeAnewEmpty) {
    auto& manager = WireManager::getInstance();
    auto first = manager.session("WireSession.Closed");
    first->on("EVENT.Emit", [](const json&, const std::string&) { return json(1); });
    manager.closeSession("WireSession.Closed");
    auto second = manager.session("WireSession.Closed");
    EXPECT_NE(first, second);
    EXPECT_EQ(second->wCall("EVENT.Emit", json(), ""), json());
    // Closing only frees the name. Whoever still holds the old session keeps it working, handlers
    // included.
    EXPECT_EQ(first->wCall("EVENT.Emit", json(), ""), json(1));
}

TEST(TSWindow, PostedMessagesComeOutInOrder) {
    TSWindow window;
    EXPECT_TRUE(PostMessageW(window.nativeHandle(), 0x8066, 0, 5));
    EXPECT_TRUE(PostMessageW(window.nativeHandle(), WM_COMMAND, 0x8005, 0));
    EXPECT_EQ(window.messageQueue().wait(), (PostedMessage{0x8066, 0, 5}));
    // Called before tryTake, which answers at once with nullopt when the queue is empty instead of
    // waiting.
    window.deliverPosted();
    EXPECT_EQ(window.messageQueue().tryTake(), (PostedMessage{WM_COMMAND, 0x8005, 0}));
    EXPECT_EQ(window.messageQueue().tryTake(), std::nullopt);
    window.messageQueue().close();
    // On a closed, empty queue wait returns nullopt rather than blocking.
    EXPECT_EQ(window.messageQueue().wait(), std::nullopt);
}

TEST(TSWindow, WaitForTakesWhatIsPostedOrGivesUp) {
    TSWindow window;
    EXPECT_EQ(window.messageQueue().waitFor(std::chrono::milliseconds(0)), std::nullopt);
    EXPECT_EQ(window.messageQueue().waitFor(std::chrono::milliseconds(1)), std::nullopt);

    // A message posted by another thread while the queue waits arrives.
    std::thread poster([&window] { PostMessageW(window.nativeHandle(), 0x8067, 1, 2); });
    // Five minutes is only an upper bound; the arrival of the message ends the wait.
    EXPECT_EQ(window.messageQueue().waitFor(std::chrono::minutes(5)), (PostedMessage{0x8067, 1, 2}));
    // The thread uses `window` by reference and has to end before the window does.
    poster.join();

    window.messageQueue().close();
    EXPECT_EQ(window.messageQueue().waitFor(std::chrono::minutes(5)), std::nullopt);
}

TEST(TSWindow, PostsFromManyThreadsAllArrive) {
    TSWindow window;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&window, t] {
            for (int i = 0; i < kEach; ++i) {
                // The message number tells the thread and lParam its position, so thread 2 posts
                // WM_APP + 2 with 0 to 499.
                PostMessageW(window.nativeHandle(), WM_APP + static_cast<UINT>(t), 0, i);
            }
        });
    }
    std::set<std::pair<UINT, LPARAM>> seen;
    // Starts below 0 so that the first lParam of each thread, 0, counts as an increase.
    std::vector<LPARAM> lastOf(kThreads, -1);
    for (int n = 0; n < kThreads * kEach; ++n) {
        const auto message = window.messageQueue().wait();
        ASSERT_TRUE(message);
        // Each thread's messages keep their order.
        const std::size_t poster = message->msg - WM_APP;
        // Checked before the value is used as an index. A number below WM_APP wraps around to a
        // huge one and is caught here too.
        ASSERT_LT(poster, lastOf.size());
        EXPECT_GT(message->lParam, lastOf[poster]);
        lastOf[poster] = message->lParam;
        seen.emplace(message->msg, message->lParam);
    }
    for (auto& poster : posters) {
        poster.join();
    }
    // The set drops duplicates, so 4 * 500 = 2000 entries mean that no message came twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

} // namespace

/*
 * Checks the Windows form of the bus window: a hidden message-only window served by its own
 * thread, whose procedure passes messages into a queue the tests read. The tests cover the
 * window's kind, which messages reach the queue, and its lifetime. Sent messages can be checked at
 * once, whereas posted ones arrive later.
 */
#include "platform/bus/TSWindow.h"

#include "support/PostedMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(TSWindowWin32, IsAMessageOnlyWindowOfAThreadOfItsOwn) {
    TSWindow window;
    const HWND hwnd = window.nativeHandle();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_NE(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
    // A message-only window hangs below the message root, not the desktop.
    EXPECT_NE(GetAncestor(hwnd, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(hwnd));
    // GetParent reports a parent for child windows and an owner for popups, so null means the
    // window has neither.
    EXPECT_EQ(GetParent(hwnd), nullptr);
}

TEST(TSWindowWin32, TheWindowProcedureHandsOnTheBusMessagesOnly) {
    TSWindow window;
    const HWND hwnd = window.nativeHandle();
    // A message sent from another thread goes through the same procedure,
    // which has run when SendMessageW returns.
    EXPECT_EQ(SendMessageW(hwnd, WM_APP + 0x67, 0, 0), 0);
    EXPECT_EQ(window.messageQueue().tryTake(), (PostedMessage{WM_APP + 0x67, 0, 0}));

    EXPECT_TRUE(PostMessageW(hwnd, WM_APP + 0x66, 0, 5));
    // Posted in the middle on purpose: the later messages arriving without it show that it was
    // dropped and is not merely late.
    EXPECT_TRUE(PostMessageW(hwnd, WM_TIMER, 1, 0));   // the system's own: not the bus's
    EXPECT_TRUE(PostMessageW(hwnd, WM_COMMAND, 0x8005, 0));
    EXPECT_TRUE(PostMessageW(hwnd, WM_NULL, 7, 0));
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER + 1, 2, 3));
    const std::vector<PostedMessage> expected{
        {WM_APP + 0x66, 0, 5}, {WM_COMMAND, 0x8005, 0}, {WM_NULL, 7, 0}, {WM_USER + 1, 2, 3}};
    // PostMessageW returns before the window's thread has handled the message, so a single tryTake
    // could come too early here.
    EXPECT_EQ(TakeAllPosted(window), expected);
}

TEST(TSWindowWin32, WindowsComeAndGoWithTheirThreads) {
    // Declared outside the block so that the handle value can still be tested after its window is
    // gone.
    HWND first = nullptr;
    {
        TSWindow window;
        first = window.nativeHandle();
        auto second = std::make_unique<TSWindow>();
        EXPECT_NE(second->nativeHandle(), first);
        EXPECT_NE(GetWindowThreadProcessId(second->nativeHandle(), nullptr), GetWindowThreadProcessId(first, nullptr));
        // Ending one window and its thread must leave the other window alone.
        second.reset();
        EXPECT_TRUE(IsWindow(first));
    }
    // There is no wait here, so the destructor must not return before the window is destroyed.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(PostMessageW(first, WM_APP, 0, 0));
}

} // namespace

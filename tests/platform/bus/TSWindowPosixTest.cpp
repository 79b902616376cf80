#include "platform/bus/TSWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(TSWindowPosix, TheHandleIsTheQueueAndANullHandlePostsNothing) {
    TSWindow window;
    EXPECT_EQ(window.nativeHandle(), &window.messageQueue());
    EXPECT_FALSE(PostMessageW(nullptr, 0x8066, 0, 0));
    // A post lands before PostMessageW returns: nothing to wait for.
    EXPECT_TRUE(PostMessageW(window.nativeHandle(), WM_NULL, 0, 0));
    EXPECT_EQ(window.messageQueue().tryTake(), (PostedMessage{WM_NULL, 0, 0}));
}

} // namespace

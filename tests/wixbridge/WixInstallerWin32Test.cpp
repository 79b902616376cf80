#include "wixbridge/WixInstaller.h"

#include <gtest/gtest.h>

#include <windows.h>

// An installer without a window posts nothing anywhere: a post to no window
// would land in the calling thread's own queue.
TEST(WixInstallerWin32, WithoutAWindowTheThreadsQueueStaysEmpty) {
    MSG message{};
    while (PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
    }
    WixInstaller installer;
    installer.Plan(WireCore::json("install"));
    installer.Apply();
    installer.SetResult(WireCore::json(0));
    EXPECT_FALSE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE))
        << "message 0x" << std::hex << message.message;
}

#include "wixbridge/WixInstaller.h"

#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using WireCore::json;
using WireCore::Kind;

namespace {

constexpr int kBusThreads = 4;
constexpr int kRounds = 200;
constexpr int kWaiters = 2;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The host window's side: every launch-action request is answered from the
// window's own thread, which also stores a result, as the host does.
void runHostWindow(TSWindow& window, WixInstaller& installer) {
    while (auto message = window.messageQueue().wait()) {
        if (message->msg == WM_COMMAND && message->wParam == ID_BRIDGE_LAUNCH_ACTION) {
            installer.SetResult(json("window"));
            installer.SetLaunchAction(json("action-window"));
        }
    }
}

// One bus thread: every setter and getter, over and over. What a getter
// gives must be a whole value some thread stored.
void runBusThread(WixInstaller& installer, int thread) {
    for (int round = 0; round < kRounds; ++round) {
        const std::string tag = std::to_string(thread) + "-" + std::to_string(round);
        json code(Kind::object);
        code.set("code", json(round));
        code.set("thread", json(tag));

        EXPECT_EQ(installer.SetResult(code), code);
        const json result = installer.GetResult();
        EXPECT_TRUE(result.has("code") || result == json("window") || result == json("-1")) << result.stringify();

        EXPECT_EQ(installer.SetLaunchDisplay(json("display-" + tag)), json("display-" + tag));
        EXPECT_TRUE(startsWith(installer.GetLaunchDisplay().toString(), "display-"));

        EXPECT_EQ(installer.SetLaunchAction(json("action-" + tag)), json("action-" + tag));
        EXPECT_TRUE(startsWith(installer.GetLaunchAction().toString(), "action-"));

        EXPECT_EQ(installer.GetPackageState(), json());
        EXPECT_EQ(installer.GetPackageCount(), json(1));
        EXPECT_EQ(installer.GetPackageData(), json(""));
        EXPECT_EQ(installer.GetProperty("INSTALLFOLDER", true), json(""));
        EXPECT_EQ(installer.SetProperty("INSTALLFOLDER", tag), json(true));
        EXPECT_EQ(installer.Plan(json("install")), json(true));
        EXPECT_EQ(installer.Apply(), json(true));
        EXPECT_EQ(installer.Cancel(), json(true));
    }
}

// Callers waiting for the launch action, the host window answering from its
// thread and several bus threads using every setter and getter, all at
// once. Run under the thread sanitizer, this also shows that no member is
// reached without its lock.
TEST(WixInstallerThreads, EverySetterAndGetterFromManyThreadsAtOnce) {
    TSWindow window;
    WixInstaller installer(&window);
    while (window.messageQueue().tryTake()) {
    }

    std::vector<std::future<json>> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.push_back(std::async(std::launch::async, [&installer] { return installer.GetLaunchAction(); }));
    }
    std::thread host(runHostWindow, std::ref(window), std::ref(installer));

    std::vector<std::thread> bus;
    for (int thread = 0; thread < kBusThreads; ++thread) {
        bus.emplace_back(runBusThread, std::ref(installer), thread);
    }
    for (auto& thread : bus) {
        thread.join();
    }
    for (auto& waiter : waiters) {
        EXPECT_TRUE(startsWith(waiter.get().toString(), "action-"));
    }
    window.messageQueue().close();
    host.join();
}

} // namespace

#include "wixbridge/WixInstaller.h"

#include <string_view>

namespace {

// Bootstrapper action texts, indexed by their action number.
constexpr std::string_view kActionNames[] = {
    "unknown", "help", "layout", "uninstall", "cache", "install", "modify", "repair", "updatereplace",
    "updatereplaceembedded",
};

} // namespace

// The position in the table is the number, so "uninstall" gives 3 and reordering entries would
// change what Plan posts. "Install" matches nothing and gives 0, the same as "unknown".
int BridgeActionNumber(const std::string& action) {
    for (int number = 0; number < static_cast<int>(std::size(kActionNames)); ++number) {
        if (kActionNames[number] == action) {
            return number;
        }
    }
    return 0;
}

WixInstaller::WixInstaller() = default;

WixInstaller::WixInstaller(TSWindow* window) : window_(window) {
    post(WM_BRIDGE_ATTACHED, 0, 0);
}

void WixInstaller::post(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window there is no one to tell: a null handle would post to
    // the calling thread's own queue on Windows. The handle is asked for anew
    // each time; a failed post goes unnoticed.
    if (window_ == nullptr)
        return;
    PostMessageW(window_->nativeHandle(), msg, wParam, lParam);
}

WireCore::json WixInstaller::GetPackageCount() {
    return WireCore::json(1);
}

WireCore::json WixInstaller::Plan(WireCore::json action) {
    post(WM_BRIDGE_PLAN, 0, BridgeActionNumber(action.toString()));
    return WireCore::json(true);
}

WireCore::json WixInstaller::Apply() {
    post(WM_BRIDGE_APPLY, 0, 0);
    return WireCore::json(true);
}

WireCore::json WixInstaller::GetPackageState() {
    std::lock_guard<std::mutex> lock(mutex_);
    return packageState_;
}

WireCore::json WixInstaller::GetResult() {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

WireCore::json WixInstaller::SetResult(WireCore::json result) {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(result);
    // The return value is copied before the lock is released, so it is the value just stored even
    // when another thread sets one right after.
    return result_;
}

WireCore::json WixInstaller::GetLaunchAction() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!launchAction_.empty()) {
        return WireCore::json(launchAction_);
    }
    // Ask the host window, then wait (the mutex released meanwhile) until its
    // answer arrives through SetLaunchAction on some other thread.
    lock.unlock();
    post(WM_COMMAND, ID_BRIDGE_LAUNCH_ACTION, 0);
    lock.lock();
    // The condition is tested before sleeping, so an answer stored between the post and this lock
    // isn't missed. Storing an empty text wakes the waiter but doesn't end the wait.
    launchActionSet_.wait(lock, [this] { return !launchAction_.empty(); });
    return WireCore::json(launchAction_);
}

WireCore::json WixInstaller::SetLaunchAction(WireCore::json action) {
    std::string text = action.toString();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        launchAction_ = text;
    }
    // Several threads may be waiting for the same answer, hence notify_all; the mutex is already
    // free, so they can take it at once.
    launchActionSet_.notify_all();
    return WireCore::json(text);
}

// Unlike the launch action, this never asks the host or waits: the text is empty until
// SetLaunchDisplay stores one.
WireCore::json WixInstaller::GetLaunchDisplay() {
    std::lock_guard<std::mutex> lock(mutex_);
    return WireCore::json(launchDisplay_);
}

WireCore::json WixInstaller::SetLaunchDisplay(WireCore::json display) {
    std::string text = display.toString();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        launchDisplay_ = text;
    }
    return WireCore::json(text);
}

WireCore::json WixInstaller::Cancel() {
    return WireCore::json(true);
}

WireCore::json WixInstaller::GetPackageData() {
    return WireCore::json("");
}

WireCore::json WixInstaller::GetProperty(const std::string& /*name*/, bool /*flag*/) {
    return WireCore::json("");
}

WireCore::json WixInstaller::SetProperty(const std::string& /*name*/, const std::string& /*value*/) {
    return WireCore::json(true);
}

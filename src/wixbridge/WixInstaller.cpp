#include "wixbridge/WixInstaller.h"

#include <SFML/System/Sleep.hpp>
#include <SFML/System/Thread.hpp>
#include <SFML/System/Time.hpp>

#include <string_view>

namespace {

// Bootstrapper action texts, indexed by their action number.
constexpr std::string_view kActionNames[] = {
    "unknown", "help", "layout", "uninstall", "cache", "install", "modify", "repair", "updatereplace",
    "updatereplaceembedded",
};

} // namespace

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
    // The handle is asked for anew each time; a failed post goes unnoticed.
    PostMessage(window_ != nullptr ? window_->nativeHandle() : nullptr, msg, wParam, lParam);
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
    return packageState_;
}

WireCore::json WixInstaller::GetResult() {
    return result_;
}

WireCore::json WixInstaller::SetResult(WireCore::json result) {
    result_ = std::move(result);
    return result_;
}

std::string WixInstaller::launchAction() const {
    std::lock_guard<std::mutex> lock(launchActionMutex_);
    return launchAction_;
}

WireCore::json WixInstaller::GetLaunchAction() {
    if (std::string known = launchAction(); !known.empty()) {
        return WireCore::json(known);
    }
    // Ask the host window and wait, on a worker, until its answer arrives
    // through SetLaunchAction on some other thread.
    sf::Thread worker([this] {
        post(WM_COMMAND, ID_BRIDGE_LAUNCH_ACTION, 0);
        while (launchAction().empty()) {
            sf::sleep(sf::milliseconds(2));
        }
    });
    worker.launch();
    worker.wait();
    return WireCore::json(launchAction());
}

WireCore::json WixInstaller::SetLaunchAction(WireCore::json action) {
    std::string text = action.toString();
    {
        std::lock_guard<std::mutex> lock(launchActionMutex_);
        launchAction_ = text;
    }
    return WireCore::json(text);
}

WireCore::json WixInstaller::GetLaunchDisplay() {
    return WireCore::json(launchDisplay_);
}

WireCore::json WixInstaller::SetLaunchDisplay(WireCore::json display) {
    launchDisplay_ = display.toString();
    return WireCore::json(launchDisplay_);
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

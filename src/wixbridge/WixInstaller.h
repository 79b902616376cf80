#pragma once

#include "platform/core/Export.h"
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"

#include <condition_variable>
#include <mutex>
#include <string>

// Messages posted to the host window (application range, WM_APP + 0x65..0x67).
constexpr UINT WM_BRIDGE_ATTACHED = WM_APP + 0x65;   // 0x8065: wParam 0, lParam 0
constexpr UINT WM_BRIDGE_PLAN = WM_APP + 0x66;       // 0x8066: wParam 0, lParam the action number
constexpr UINT WM_BRIDGE_APPLY = WM_APP + 0x67;      // 0x8067: wParam 0, lParam 0
// WM_COMMAND wParam asking the host window for the launch action.
constexpr WPARAM ID_BRIDGE_LAUNCH_ACTION = 0x8005;

// Number of a bootstrapper action text: "unknown" 0, "help" 1, "layout" 2,
// "uninstall" 3, "cache" 4, "install" 5, "modify" 6, "repair" 7,
// "updatereplace" 8, "updatereplaceembedded" 9; exact, case-sensitive match,
// anything else 0.
BRIDGE_API int BridgeActionNumber(const std::string& action);

// The state the installer pages share with the bootstrapper host, and the
// pages' requests turned into messages posted to the host window. Posting is
// asynchronous and its result is not checked; without a window nothing is
// posted.
//
// Threads: the bus may call any method from any thread, and it does: the host
// window answers requests (SetLaunchAction, SetResult) from its own thread
// while the bus thread calls the getters. All stored state (package state,
// result, launch action and launch display) is guarded by one mutex, held
// only to copy a value in or out; GetLaunchAction waits with the mutex
// released, so that the setters can run while it waits.
class BRIDGE_API WixInstaller {
public:
    // No window: messages cannot be posted.
    WixInstaller();
    // window is not owned and must outlive this object; posts WM_BRIDGE_ATTACHED.
    explicit WixInstaller(TSWindow* window);
    WixInstaller(const WixInstaller&) = delete;
    WixInstaller& operator=(const WixInstaller&) = delete;

    WireCore::json GetPackageCount();               // always 1
    WireCore::json Plan(WireCore::json action);     // posts WM_BRIDGE_PLAN with the action number of its text; true
    WireCore::json Apply();                         // posts WM_BRIDGE_APPLY; true
    WireCore::json GetPackageState();               // the package state (null; nothing sets it)
    WireCore::json GetResult();                     // "-1" until SetResult
    WireCore::json SetResult(WireCore::json result);   // stores any value and gives it back
    // The launch action. When none is known it posts WM_COMMAND with
    // ID_BRIDGE_LAUNCH_ACTION and blocks, without a time limit, until
    // SetLaunchAction on another thread stores a non-empty text.
    WireCore::json GetLaunchAction();
    WireCore::json SetLaunchAction(WireCore::json action);     // stores its text; gives it as a string
    WireCore::json GetLaunchDisplay();
    WireCore::json SetLaunchDisplay(WireCore::json display);   // stores its text; gives it as a string
    WireCore::json Cancel();                        // true; records and posts nothing
    WireCore::json GetPackageData();                // the empty string
    WireCore::json GetProperty(const std::string& name, bool flag);          // the empty string
    WireCore::json SetProperty(const std::string& name, const std::string& value);   // true, stores nothing

private:
    void post(UINT msg, WPARAM wParam, LPARAM lParam);

    TSWindow* window_ = nullptr;   // set once at construction

    // Signalled when a launch action is stored; waited on with mutex_.
    std::condition_variable launchActionSet_;
    std::mutex mutex_;             // guards every member below
    WireCore::json packageState_;
    WireCore::json result_{"-1"};
    std::string launchAction_;
    std::string launchDisplay_;
};

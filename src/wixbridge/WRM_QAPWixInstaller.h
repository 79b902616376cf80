#pragma once

#include "platform/core/Export.h"
#include "platform/bus/IWire.h"
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"
#include "wixbridge/WixInstaller.h"

// The class name under which the module registers with the bus.
constexpr const char* kWixInstallerClassName = "WRM_QAPWixInstaller";

// The bus class of the installer bridge module. The bus makes it with the
// host window and an arguments object carrying "sessionId", then calls its
// methods by name (registered in this order):
//   GetPackageCount, Plan, Apply, GetPackageState, GetResult, SetResult,
//   GetLaunchAction, SetLaunchAction, GetLaunchDisplay, SetLaunchDisplay,
//   Cancel, GetPackageData, onInstallerEvent, createFileLink.
// The control methods forward to the WixInstaller member (same threading).
class BRIDGE_API WRM_QAPWixInstaller : public IWire {
public:
    // Session id "XXXX", installer without a window.
    WRM_QAPWixInstaller();
    // Session id = arguments["sessionId"] unchanged (null when missing, whose
    // text is empty); the installer posts WM_BRIDGE_ATTACHED to the window.
    WRM_QAPWixInstaller(TSWindow* window, WireCore::json arguments);
    ~WRM_QAPWixInstaller() override;

    WireCore::json GetPackageCount();
    WireCore::json Plan(WireCore::json action);
    WireCore::json Apply();
    WireCore::json GetPackageState();
    WireCore::json GetResult();
    WireCore::json SetResult(WireCore::json result);
    WireCore::json GetLaunchAction();
    WireCore::json SetLaunchAction(WireCore::json action);
    WireCore::json GetLaunchDisplay();
    WireCore::json SetLaunchDisplay(WireCore::json display);
    WireCore::json Cancel();
    WireCore::json GetPackageData();

    // Emits the installer event on the bus session named by the session id:
    // "EVENT.Emit"(name, payload text). The payload holds the members of
    // data, with "Status", "OverallPercentage" and "ProgressPercentage" read
    // as integers from their text (see InstallerEventPayload). The session is
    // looked up for every event; the answer is dropped. A data value that is
    // not an object has no members.
    void onInstallerEvent(WireCore::json name, WireCore::json data);

    // Writes the shortcut the fields describe; gives its path or "fail".
    WireCore::json createFileLink(WireCore::json fields);

    const WireCore::json& sessionId() const { return sessionId_; }

private:
    WireCore::json sessionId_;
    WixInstaller installer_;
};

// The event payload: a new object with data's members; the progress members
// "Status", "OverallPercentage" and "ProgressPercentage" (exact names) become
// the integer read from their text the way stream input reads an int
// (leading white space skipped, optional sign, digits up to the first other
// character; no digits, or a number beyond 32 bits, gives 0). Others are
// copied.
BRIDGE_API WireCore::json InstallerEventPayload(const WireCore::json& data);

// Referenced by a host that links the module statically, so that the
// module's registration is kept. Always 0.
extern "C" BRIDGE_API int force_link_wire_module_WRM_QAPWixInstaller;

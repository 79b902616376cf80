/*
 * Exposes the installer bridge to the bus as a class whose methods are called by name. Control
 * calls go straight through to the WixInstaller member, while installer events take the opposite
 * way: their data is normalised into a payload, turned into text and emitted on the bus session
 * named by the stored session id. A static registration object ties the class to the module's
 * lifetime, declaring it on load and removing it on unload.
 */
#include "wixbridge/WRM_QAPWixInstaller.h"

#include "platform/text/StreamInt.h"
#include "platform/bus/WireManager.h"
#include "platform/bus/WireMeta.h"
#include "wixbridge/FileLink.h"

#include <cstdint>
#include <memory>
#include <string>

// A static link takes an object file from an archive only when something refers to a symbol in it;
// without such a reference the registration object below would be left out and never run.
int force_link_wire_module_WRM_QAPWixInstaller = 0;

WRM_QAPWixInstaller::WRM_QAPWixInstaller() : sessionId_("XXXX") {}

// Members are initialised in declaration order, so the session id is stored before the installer
// posts its attach message.
WRM_QAPWixInstaller::WRM_QAPWixInstaller(TSWindow* window, WireCore::json arguments)
    : sessionId_(arguments["sessionId"]), installer_(window) {}

WRM_QAPWixInstaller::~WRM_QAPWixInstaller() = default;

// The forwarding methods take no lock because WixInstaller guards its own state. GetLaunchAction
// can therefore block the calling bus thread until SetLaunchAction comes in on another one.
WireCore::json WRM_QAPWixInstaller::GetPackageCount() { return installer_.GetPackageCount(); }
WireCore::json WRM_QAPWixInstaller::Plan(WireCore::json action) { return installer_.Plan(std::move(action)); }
WireCore::json WRM_QAPWixInstaller::Apply() { return installer_.Apply(); }
WireCore::json WRM_QAPWixInstaller::GetPackageState() { return installer_.GetPackageState(); }
WireCore::json WRM_QAPWixInstaller::GetResult() { return installer_.GetResult(); }
WireCore::json WRM_QAPWixInstaller::SetResult(WireCore::json result) { return installer_.SetResult(std::move(result)); }
WireCore::json WRM_QAPWixInstaller::GetLaunchAction() { return installer_.GetLaunchAction(); }
WireCore::json WRM_QAPWixInstaller::SetLaunchAction(WireCore::json action) {
    return installer_.SetLaunchAction(std::move(action));
}
WireCore::json WRM_QAPWixInstaller::GetLaunchDisplay() { return installer_.GetLaunchDisplay(); }
WireCore::json WRM_QAPWixInstaller::SetLaunchDisplay(WireCore::json display) {
    return installer_.SetLaunchDisplay(std::move(display));
}
WireCore::json WRM_QAPWixInstaller::Cancel() { return installer_.Cancel(); }
WireCore::json WRM_QAPWixInstaller::GetPackageData() { return installer_.GetPackageData(); }

WireCore::json InstallerEventPayload(const WireCore::json& data) {
    WireCore::json payload(WireCore::Kind::object);
    for (const auto& [key, value] : data) {
        // A "Status" of "42" becomes the number 42, and "abc" becomes 0; a key such as "status"
        // doesn't match and keeps its value as it is.
        if (key == "Status" || key == "OverallPercentage" || key == "ProgressPercentage") {
            std::int32_t number = 0;
            if (!Tess::readStreamInt(value.toString(), number)) {
                number = 0;
            }
            payload.set(key, WireCore::json(number));
        } else {
            payload.set(key, value);
        }
    }
    return payload;
}

// The payload travels as JSON text inside a string argument, not as an object, so a receiver has
// to parse it to reach the members.
void WRM_QAPWixInstaller::onInstallerEvent(WireCore::json name, WireCore::json data) {
    const std::shared_ptr<WireSession> session = WireManager::getInstance().session(sessionId_.toString());
    const std::string text = InstallerEventPayload(data).stringify(false, 0, 0);
    session->wCall("EVENT.Emit", name, text);
}

// Failure comes back as the ordinary string "fail", so a caller must compare the text to notice
// it.
WireCore::json WRM_QAPWixInstaller::createFileLink(WireCore::json fields) {
    return WireCore::json(CreateFileLink(fields));
}

// Registration with the bus: the class is declared when the module is loaded
// and its members are added the first time the bus uses it; unloading the
// module takes the class out of the registry again.
namespace {

// Runs later than the registration's constructor, so it sets the global meta class again itself.
// The strings are the names callers use; renaming a C++ method must leave them unchanged.
void registerMembers(WireMeta::MetaClass& metaClass) {
    WireMeta::setGlobalMetaClass(wireGetDefaultMetaService());
    using C = WRM_QAPWixInstaller;
    metaClass.addConstructor<C>();
    metaClass.addMethod("GetPackageCount", &C::GetPackageCount);
    metaClass.addMethod("Plan", &C::Plan);
    metaClass.addMethod("Apply", &C::Apply);
    metaClass.addMethod("GetPackageState", &C::GetPackageState);
    metaClass.addMethod("GetResult", &C::GetResult);
    metaClass.addMethod("SetResult", &C::SetResult);
    metaClass.addMethod("GetLaunchAction", &C::GetLaunchAction);
    metaClass.addMethod("SetLaunchAction", &C::SetLaunchAction);
    metaClass.addMethod("GetLaunchDisplay", &C::GetLaunchDisplay);
    metaClass.addMethod("SetLaunchDisplay", &C::SetLaunchDisplay);
    metaClass.addMethod("Cancel", &C::Cancel);
    metaClass.addMethod("GetPackageData", &C::GetPackageData);
    metaClass.addMethod("onInstallerEvent", &C::onInstallerEvent);
    metaClass.addMethod("createFileLink", &C::createFileLink);
}

class ModuleRegistration {
public:
    ModuleRegistration() {
        WireMeta::setGlobalMetaClass(wireGetDefaultMetaService());
        className_ = kWixInstallerClassName;
        WireMeta::MetaClass* global = WireMeta::getGlobalMetaClass();
        // A class already known under this name is kept, and no second one is added.
        if (global->findClass(className_) == nullptr) {
            global->addClass(std::make_unique<WireMeta::MetaClass>(className_, &registerMembers));
        }
    }
    ~ModuleRegistration() {
        WireMeta::MetaModule* module = wireGetDefaultMetaService()->module();
        if (module == nullptr) {
            return;
        }
        WireMeta::MetaClass* metaClass = module->findClassByName(className_);
        if (metaClass == nullptr) {
            return;
        }
        // The order matters: metaClass is still read for its owner after this call, and the owner
        // received it as a unique_ptr, so removeClass comes last and the pointer isn't used
        // afterwards.
        module->unregisterMetaClass(metaClass);
        if (WireMeta::MetaClass* owner = metaClass->owner()) {
            owner->removeClass(metaClass);
        }
    }
    ModuleRegistration(const ModuleRegistration&) = delete;
    ModuleRegistration& operator=(const ModuleRegistration&) = delete;

private:
    std::string className_;
};

const ModuleRegistration registration;

} // namespace

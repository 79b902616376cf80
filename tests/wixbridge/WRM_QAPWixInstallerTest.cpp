/*
 * Reaches WRM_QAPWixInstaller the way the bus does: the class is found by name, built with
 * construct and called with invoke, which takes a method name and a list of json arguments. The
 * tests pin the registered method table, the messages that construction and calls post to the
 * window, and the outcome of calls with odd arguments. The fixture looks the class up anew for
 * each test, and its pointer may be null, so a test asserts on it before use.
 */
#include "wixbridge/WRM_QAPWixInstaller.h"

#include "platform/bus/TSWindow.h"
#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireMeta.h"
#include "support/PostedMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using WireCore::json;
using WireCore::Kind;

namespace {

// The class as the bus reaches it: by name through the default meta service.
class BusClassTest : public ::testing::Test {
protected:
    // A gtest ASSERT cannot be used in a constructor, so a failed lookup is left as null for the
    // test body to report.
    BusClassTest() {
        WireMeta::MetaModule* module = wireGetDefaultMetaService()->module();
        metaClass = module != nullptr ? module->findClassByName("WRM_QAPWixInstaller") : nullptr;
    }
    // Empties the window's queue, so a later call sees just the messages posted since.
    std::vector<PostedMessage> takeAll() { return TakeAllPosted(window); }

    WireMeta::MetaClass* metaClass = nullptr;
    TSWindow window;
};

TEST_F(BusClassTest, RegisteredWithItsMethodsInTableOrder) {
    ASSERT_NE(metaClass, nullptr);
    EXPECT_EQ(metaClass->owner(), wireGetDefaultMetaService());
    // Order counts as well as spelling, so a method that is added, renamed or moved in the table
    // has to be changed here too.
    EXPECT_EQ(metaClass->methodNames(),
              (std::vector<std::string>{"GetPackageCount", "Plan", "Apply", "GetPackageState", "GetResult",
                                        "SetResult", "GetLaunchAction", "SetLaunchAction", "GetLaunchDisplay",
                                        "SetLaunchDisplay", "Cancel", "GetPackageData", "onInstallerEvent",
                                        "createFileLink"}));
    EXPECT_TRUE(metaClass->hasConstructor());
    EXPECT_EQ(force_link_wire_module_WRM_QAPWixInstaller, 0);
}

TEST_F(BusClassTest, ConstructedWithWindowAndArguments) {
    ASSERT_NE(metaClass, nullptr);
    json args(Kind::object);
    args.set("sessionId", json("S1"));
    auto first = metaClass->construct(&window, args);
    auto second = metaClass->construct(&window, args);
    // The cast to a reference throws std::bad_cast if construct built another type.
    EXPECT_EQ(dynamic_cast<WRM_QAPWixInstaller&>(*first).sessionId(), json("S1"));
    EXPECT_EQ(takeAll(), (std::vector<PostedMessage>{{WM_BRIDGE_ATTACHED, 0, 0}, {WM_BRIDGE_ATTACHED, 0, 0}}));

    EXPECT_EQ(metaClass->invoke(*first, "Plan", {json("install")}), json(true));
    // The action has to be set before GetLaunchAction, which would otherwise post a request and
    // block this thread waiting for an answer.
    EXPECT_EQ(metaClass->invoke(*first, "SetLaunchAction", {json("run")}), json("run"));
    EXPECT_EQ(metaClass->invoke(*first, "GetLaunchAction", {}), json("run"));
    // 5 is the action number of "install". No WM_COMMAND follows it, because GetLaunchAction found
    // the action already set.
    EXPECT_EQ(takeAll(), (std::vector<PostedMessage>{{WM_BRIDGE_PLAN, 0, 5}}));
}

// Calls the bus may make with values of the wrong kind: each gives an
// answer, or a WireException for a wrong number of arguments or an unknown
// name.
TEST_F(BusClassTest, WrongKindsAndNamesGiveAnAnswerOrAClearError) {
    ASSERT_NE(metaClass, nullptr);
    auto object = metaClass->construct(&window, json(Kind::object));
    struct Call {
        const char* method;
        std::vector<json> args;
        bool throws;
        json result;   // when it does not throw
    };
    json anObject(Kind::object);
    anObject.set("x", json(1));
    // The wrong kind alone does not throw: Plan takes 42 and answers true, SetLaunchDisplay turns
    // an object into its JSON text and null into "", and createFileLink answers "fail". The name
    // "plan" throws because case counts.
    const Call calls[] = {
        {"Plan", {json(42)}, false, json(true)},
        {"Plan", {anObject}, false, json(true)},
        {"Plan", {}, true, json()},
        {"SetLaunchDisplay", {anObject}, false, json(R"({"x":1})")},
        {"SetLaunchDisplay", {json()}, false, json("")},
        {"SetResult", {json()}, false, json()},
        {"SetResult", {}, true, json()},
        {"GetPackageCount", {json(1)}, true, json()},
        {"onInstallerEvent", {json("e")}, true, json()},
        {"onInstallerEvent", {json("e"), json(5)}, false, json()},
        {"createFileLink", {json(5)}, false, json("fail")},
        {"createFileLink", {json(Kind::object)}, false, json("fail")},
        {"createFileLink", {}, true, json()},
        {"Nope", {}, true, json()},
        {"plan", {json("install")}, true, json()},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.method);
        if (call.throws) {
            // An exception of another type fails the row too.
            EXPECT_THROW(metaClass->invoke(*object, call.method, call.args), WireException);
        } else {
            EXPECT_EQ(metaClass->invoke(*object, call.method, call.args), call.result);
        }
    }
}

} // namespace

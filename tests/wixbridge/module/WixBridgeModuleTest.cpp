#include "platform/bus/IWire.h"
#include "support/SystemPath.h"
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireMeta.h"
#include "platform/bus/WireModule.h"

#include "wixbridge/module/WirebusScript.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using WireCore::json;

namespace {

const char* const kClassName = "WRM_QAPWixInstaller";

// Looks the class up afresh on each call and gives nullptr when it is not registered, so the tests
// can call it before, during and after a load.
WireMeta::MetaClass* findClass() {
    return wireGetDefaultMetaService()->module()->findClassByName(kClassName);
}

std::size_t classCount() {
    std::size_t count = 0;
    for (const auto& name : wireGetDefaultMetaService()->module()->classNames()) {
        count += name == kClassName ? 1 : 0;
    }
    return count;
}

TEST(WixBridgeModule, LoadingRegistersAndUnloadingUnregisters) {
    ASSERT_EQ(findClass(), nullptr);
    {
        auto module = WireModule::load(SystemPath(WIXBRIDGE_MODULE));
        ASSERT_NE(findClass(), nullptr);
        EXPECT_EQ(findClass()->methodNames().size(), 14u);
        const void* forceLink = module->symbol("force_link_wire_module_WRM_QAPWixInstaller");
        ASSERT_NE(forceLink, nullptr);
        EXPECT_EQ(*static_cast<const int*>(forceLink), 0);

        TSWindow window;
        json args(WireCore::Kind::object);
        args.set("sessionId", json("S1"));
        auto object = findClass()->construct(&window, args);
        EXPECT_EQ(findClass()->invoke(*object, "GetResult", {}), json("-1"));
        window.deliverPosted();
        EXPECT_EQ(window.messageQueue().tryTake(), (PostedMessage{0x8065, 0, 0}));
    }
    EXPECT_EQ(findClass(), nullptr);
}

TEST(WixBridgeModule, TwoLoadsGiveOneClass) {
    // Two copies are two libraries, each running its registration.
    TempDir dir;
    const std::string bytes = ReadFileBytes(WIXBRIDGE_MODULE);
    ASSERT_FALSE(bytes.empty());
    WriteFileBytes(dir.file("first.so"), bytes);
    WriteFileBytes(dir.file("second.so"), bytes);
    {
        auto first = WireModule::load(dir.file("first.so"));
        WireMeta::MetaClass* declared = findClass();
        ASSERT_NE(declared, nullptr);
        auto second = WireModule::load(dir.file("second.so"));
        EXPECT_EQ(findClass(), declared);
        EXPECT_EQ(classCount(), 1u);
        EXPECT_EQ(wireGetDefaultMetaService()->findClass(kClassName), declared);
    }
    EXPECT_EQ(findClass(), nullptr);
    EXPECT_EQ(wireGetDefaultMetaService()->findClass(kClassName), nullptr);

    // The same path twice is one library: the class stays until the last
    // handle goes.
    auto once = WireModule::load(SystemPath(WIXBRIDGE_MODULE));
    auto twice = WireModule::load(SystemPath(WIXBRIDGE_MODULE));
    EXPECT_EQ(classCount(), 1u);
    twice.reset();
    EXPECT_NE(findClass(), nullptr);
    once.reset();
    EXPECT_EQ(findClass(), nullptr);
}

TEST(WixBridgeModule, MissingLibraryIsAClearError) {
    EXPECT_THROW(WireModule::load("/nonexistent/libwixbridge64.so"), std::runtime_error);
}

// Every command, answered as the host window answers, with bad lines between
// good ones.
TEST(Wirebus, DrivesTheModuleFromAScript) {
    TempDir dir;
    WriteFileBytes(dir.file("script.jsonl"), kBridgeScript);
    const ProgramResult run = RunProgram({SystemPath(WIREBUS), SystemPath(WIXBRIDGE_MODULE)}, {}, dir.file("script.jsonl"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectAnswers(OutputLines(run.out), kBridgeScriptAnswers, run.out);
}

TEST(Wirebus, UnloadableModuleIsRefused) {
    const ProgramResult run = RunProgram({SystemPath(WIREBUS), "/nonexistent/module.so"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("/nonexistent/module.so"), std::string::npos);
}

} // namespace

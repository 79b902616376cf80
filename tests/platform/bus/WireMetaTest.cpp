/*
 * Exercises a registry that builds objects and calls their methods by name, with json values going
 * in and out. A root MetaClass owns the classes added to it and lists them in its module; a class
 * gets its constructor and methods from a callback that runs when they are first needed. Counter
 * is the sample class and `registrations` counts the runs of its callback. The last test works on
 * the process-wide default service instead of a private root and has to put it back.
 */
#include "platform/bus/IWire.h"
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireMeta.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using WireCore::json;
using WireMeta::MetaClass;

namespace {

// A module class as the registry sees it.
class Counter : public IWire {
public:
    // Without a "start" member, or with null arguments, start_ is null. The window is kept as a
    // plain pointer and may be null.
    Counter(TSWindow* window, json arguments) : window_(window), start_(arguments["start"]) {}
    json Add(json step) {
        // Going through text lets a number and a numeric string both count: json(2) and json("3")
        // add 2 and 3.
        total_ += std::stoll(step.toString());
        return json(total_);
    }
    json Start() { return start_; }
    void Reset() { total_ = 0; }
    json Pair(json a, json b) { return json(a.toString() + "+" + b.toString()); }
    TSWindow* window() const { return window_; }

private:
    TSWindow* window_;
    json start_;
    std::int64_t total_ = 0;
};

// Shares only the IWire base with Counter, so it stands for an object handed to the wrong class.
class Other : public IWire {};

// Shared by the tests in this program, so the fixture sets it back to zero before each of them.
std::atomic<int> registrations{0};

// The order of the addMethod calls is the order methodNames reports.
void registerCounter(MetaClass& metaClass) {
    ++registrations;
    metaClass.addConstructor<Counter>();
    metaClass.addMethod("Add", &Counter::Add);
    metaClass.addMethod("Start", &Counter::Start);
    metaClass.addMethod("Reset", &Counter::Reset);
    metaClass.addMethod("Pair", &Counter::Pair);
}

// A root of its own, so the default meta service stays untouched.
class WireMetaTest : public ::testing::Test {
protected:
    WireMetaTest() : root(MetaClass::createRoot("root")) { registrations = 0; }
    std::unique_ptr<MetaClass> root;
};

TEST_F(WireMetaTest, MembersAreRegisteredOnFirstUseOnly) {
    MetaClass& counter = root->addClass(std::make_unique<MetaClass>("Counter", &registerCounter));
    // Adding the class must not run the callback yet. Listing the names needs it, and the later
    // construct must not run it again.
    EXPECT_EQ(registrations, 0);
    EXPECT_EQ(root->module()->findClassByName("Counter"), &counter);
    EXPECT_EQ(counter.owner(), root.get());

    EXPECT_EQ(counter.methodNames(), (std::vector<std::string>{"Add", "Start", "Reset", "Pair"}));
    EXPECT_EQ(registrations, 1);
    TSWindow window;
    auto object = counter.construct(&window, json::parse(R"({"start": "s"})"));
    EXPECT_EQ(registrations, 1);
    // The cast to a reference throws if construct made anything but a Counter.
    EXPECT_EQ(dynamic_cast<Counter&>(*object).window(), &window);
}

TEST_F(WireMetaTest, CallsMethodsByNameWithJsonValues) {
    MetaClass& counter = root->addClass(std::make_unique<MetaClass>("Counter", &registerCounter));
    auto object = counter.construct(nullptr, json::parse(R"({"start": 7})"));
    EXPECT_EQ(counter.invoke(*object, "Start", {}), json(7));
    // The calls share one object: 0 + 2 gives 2, 2 + 3 gives 5, and after Reset 0 + 1 gives 1.
    // Reset returns void, which arrives as null.
    EXPECT_EQ(counter.invoke(*object, "Add", {json(2)}), json(2));
    EXPECT_EQ(counter.invoke(*object, "Add", {json("3")}), json(5));
    EXPECT_EQ(counter.invoke(*object, "Reset", {}), json());
    EXPECT_EQ(counter.invoke(*object, "Add", {json(1)}), json(1));
    EXPECT_EQ(counter.invoke(*object, "Pair", {json("a"), json(true)}), json("a+true"));
}

TEST_F(WireMetaTest, BadCallsThrowWireException) {
    MetaClass& counter = root->addClass(std::make_unique<MetaClass>("Counter", &registerCounter));
    auto object = counter.construct(nullptr, json());
    Other other;
    struct BadCall {
        const char* label;
        IWire* target;
        const char* method;
        std::vector<json> args;
    };
    // The argument count has to match exactly, one too many being as bad as one too few.
    const BadCall calls[] = {
        {"unknown method", object.get(), "Nope", {}},
        {"too few arguments", object.get(), "Add", {}},
        {"too many arguments", object.get(), "Start", {json(1)}},
        {"object of another class", &other, "Start", {}},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.label);
        EXPECT_THROW(counter.invoke(*call.target, call.method, call.args), WireException);
    }
    // Without a callback the class has no constructor to call.
    MetaClass& empty = root->addClass(std::make_unique<MetaClass>("Empty"));
    EXPECT_THROW(empty.construct(nullptr, json()), WireException);
}

TEST_F(WireMetaTest, UnregisteredAndRemovedClassIsGone) {
    MetaClass& counter = root->addClass(std::make_unique<MetaClass>("Counter", &registerCounter));
    WireMeta::MetaModule* module = root->module();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->classNames(), std::vector<std::string>{"Counter"});
    EXPECT_EQ(root->findClass("Counter"), &counter);

    // Leaving the module does not take the class away from the root, which still has it until
    // removeClass. A second try at either step answers false.
    EXPECT_TRUE(module->unregisterMetaClass(&counter));
    EXPECT_EQ(module->findClassByName("Counter"), nullptr);
    EXPECT_FALSE(module->unregisterMetaClass(&counter));
    EXPECT_TRUE(root->removeClass(&counter));
    EXPECT_EQ(root->findClass("Counter"), nullptr);
    EXPECT_FALSE(root->removeClass(&counter));
}

TEST_F(WireMetaTest, RemovingAClassAlsoDropsItFromTheModule) {
    MetaClass& counter = root->addClass(std::make_unique<MetaClass>("Counter", &registerCounter));
    // In this direction one call is enough to clear both places.
    EXPECT_TRUE(root->removeClass(&counter));
    EXPECT_EQ(root->module()->findClassByName("Counter"), nullptr);
}

TEST(WireMetaGlobal, GlobalMetaClassStartsAsTheDefaultService) {
    MetaClass* service = wireGetDefaultMetaService();
    ASSERT_NE(service, nullptr);
    EXPECT_NE(service->module(), nullptr);
    EXPECT_EQ(WireMeta::getGlobalMetaClass(), service);
    auto other = MetaClass::createRoot("other");
    WireMeta::setGlobalMetaClass(other.get());
    EXPECT_EQ(WireMeta::getGlobalMetaClass(), other.get());
    // Put back before `other` is destroyed: the global is set from a plain pointer, and later
    // tests in the same process read it.
    WireMeta::setGlobalMetaClass(service);
    EXPECT_EQ(WireMeta::getGlobalMetaClass(), service);
}

} // namespace

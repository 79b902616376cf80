/*
 * Checks how installer events travel to the bus. InstallerEventPayload turns the progress members
 * of an event's data into integers and copies the others; onInstallerEvent then emits the event
 * name and the payload's JSON text as "EVENT.Emit" on the session named by the bridge's sessionId.
 * The fixture hooks a handler into a session and collects what arrives in `emitted`, in order, so
 * a test calls listen, fires events and then reads the list. Sessions live in the shared
 * WireManager instance and would outlast a test, so the fixture closes them at the end.
 */
#include "wixbridge/WRM_QAPWixInstaller.h"

#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using WireCore::json;
using WireCore::Kind;

namespace {

// The elements of an initializer list are const, so the values are copied into the object rather
// than moved.
json objectWith(std::initializer_list<std::pair<const char*, json>> members) {
    json object(Kind::object);
    for (const auto& [key, value] : members) {
        object.set(key, value);
    }
    return object;
}

// The name stays a json because it may be of any kind, such as the number 7, while the payload
// arrives as finished JSON text.
struct Emitted {
    std::string session;
    json name;
    std::string data;
};

// Listens for "EVENT.Emit" on a session of its own and forgets the session
// afterwards.
class InstallerEventTest : public ::testing::Test {
protected:
    // Has to run before the events it is to catch, since an event without a listener is lost. The
    // handler copies the session name, as the parameter is a reference that may be gone when an
    // event arrives, but it holds a plain pointer to the fixture.
    void listen(const std::string& session) {
        sessions.push_back(session);
        WireManager::getInstance().session(session)->on(
            "EVENT.Emit", [this, session](const json& name, const std::string& data) {
                emitted.push_back(Emitted{session, name, data});
                return json("ignored");
            });
    }
    // Handlers left in the WireManager would point to a dead fixture, so the sessions are closed
    // here, while `emitted` still exists.
    ~InstallerEventTest() override {
        for (const auto& session : sessions) {
            WireManager::getInstance().closeSession(session);
        }
    }

    // Bridges are local to a test body and so end before the window they point to.
    TSWindow window;
    std::vector<std::string> sessions;
    std::vector<Emitted> emitted;
};

// Blanks and a sign may lead, and reading stops at the first character that is no digit: "42%"
// gives 42, and a tab followed by -3x gives -3. Text without a leading number, null and true give
// 0. So does a number too big for an int, which is not clamped.
TEST(InstallerEventPayload, ProgressMembersBecomeIntegers) {
    // Text of a progress member and the integer it becomes.
    const std::pair<json, int> cases[] = {
        {json("5"), 5}, {json("42%"), 42}, {json("abc"), 0}, {json(" 7"), 7}, {json("\t-3x"), -3},
        {json("+8"), 8}, {json(""), 0}, {json(), 0}, {json(12), 12}, {json(true), 0},
        {json("99999999999"), 0},   // beyond an int: not read
    };
    for (const char* member : {"Status", "OverallPercentage", "ProgressPercentage"}) {
        for (const auto& [text, number] : cases) {
            SCOPED_TRACE(std::string(member) + " = " + text.stringify());
            const json payload = InstallerEventPayload(objectWith({{member, text}}));
            EXPECT_EQ(payload, objectWith({{member, json(number)}}));
            // Checked besides the value: the member has to leave as a number, not as text.
            EXPECT_EQ(payload[member].kind(), Kind::integer);
        }
    }
}

TEST(InstallerEventPayload, OtherMembersAreCopiedUnchanged) {
    // Names match exactly and at the top level alone: "status" and the "Status" inside "Nested"
    // keep their text, and just the first member's "5" becomes 5.
    const json data = objectWith({{"Status", json("5")},
                                  {"status", json("6")},
                                  {"progresspercentage", json("7%")},
                                  {"Package", json("core.msi")},
                                  {"Count", json(3)},
                                  {"Done", json(false)},
                                  {"Nested", objectWith({{"Status", json("9")}})},
                                  {"Nothing", json()}});
    const json payload = InstallerEventPayload(data);
    // Setting "Status" replaces the copied member, so the other members are compared as they came.
    json expected = data;
    expected.set("Status", json(5));
    EXPECT_EQ(payload, expected);
    EXPECT_EQ(InstallerEventPayload(json(Kind::object)).stringify(), "{}");
}

TEST_F(InstallerEventTest, EmitsNameAndPayloadTextOnTheSession) {
    listen("Events.S1");
    WRM_QAPWixInstaller bridge(&window, objectWith({{"sessionId", json("Events.S1")}}));
    bridge.onInstallerEvent(json("progress"), objectWith({{"ProgressPercentage", json("42%")}, {"Phase", json("apply")}}));
    bridge.onInstallerEvent(json("begin"), json(Kind::object));
    bridge.onInstallerEvent(json(7), json(Kind::object));
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_EQ(emitted[0].session, "Events.S1");
    EXPECT_EQ(emitted[0].name, json("progress"));
    // Phase comes first although it was set second: the text follows the json object's own member
    // order, not the order of the set calls.
    EXPECT_EQ(emitted[0].data, R"({"Phase":"apply","ProgressPercentage":42})");
    EXPECT_EQ(emitted[1].name, json("begin"));
    EXPECT_EQ(emitted[1].data, "{}");
    // The name is passed on as it came, of whatever kind.
    EXPECT_EQ(emitted[2].name, json(7));
}

TEST_F(InstallerEventTest, SessionIsLookedUpForEveryEvent) {
    WRM_QAPWixInstaller bridge(&window, objectWith({{"sessionId", json("Events.Late")}}));
    // Nobody listens yet: the event goes nowhere.
    bridge.onInstallerEvent(json("early"), json(Kind::object));
    listen("Events.Late");
    bridge.onInstallerEvent(json("first"), json(Kind::object));
    // The session is replaced by a new one of the same name.
    WireManager::getInstance().closeSession("Events.Late");
    std::vector<std::string> second;
    // The name is still in `sessions` from listen, so the destructor closes this replacement too.
    // The handler refers to the local `second`, so no event may be sent here once the test body
    // has ended.
    WireManager::getInstance().session("Events.Late")->on("EVENT.Emit", [&](const json& name, const std::string&) {
        second.push_back(name.toString());
        return json();
    });
    bridge.onInstallerEvent(json("second"), json(Kind::object));
    // Neither "early" nor "second" is here: an event without a listener is not kept for later, and
    // the closed session's handler is no longer called.
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].name, json("first"));
    EXPECT_EQ(second, std::vector<std::string>{"second"});
}

TEST_F(InstallerEventTest, SessionIdIsTakenAsGiven) {
    // Without "sessionId" the id is null, whose text names the session "".
    listen("");
    listen("12");
    WRM_QAPWixInstaller missing(&window, json(Kind::object));
    EXPECT_TRUE(missing.sessionId().isNull());
    missing.onInstallerEvent(json("to empty"), json(Kind::object));
    WRM_QAPWixInstaller number(&window, objectWith({{"sessionId", json(12)}}));
    EXPECT_EQ(number.sessionId(), json(12));
    number.onInstallerEvent(json("to 12"), json(Kind::object));
    // Arguments that are no object give a null id, just as a missing member does.
    WRM_QAPWixInstaller notAnObject(&window, json("x"));
    EXPECT_TRUE(notAnObject.sessionId().isNull());
    EXPECT_EQ(WRM_QAPWixInstaller().sessionId(), json("XXXX"));

    // The last two bridges sent nothing, so two events are expected from four bridges.
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0].session, "");
    EXPECT_EQ(emitted[1].session, "12");
}

TEST_F(InstallerEventTest, DataThatIsNotAnObjectGivesAnEmptyPayload) {
    listen("Events.Kinds");
    WRM_QAPWixInstaller bridge(&window, objectWith({{"sessionId", json("Events.Kinds")}}));
    // An event is still sent for such data. The text "Status" equals a progress member's name but
    // is not taken for that member.
    for (const json& data : {json("Status"), json(5), json(), json(true)}) {
        bridge.onInstallerEvent(json("odd"), data);
    }
    ASSERT_EQ(emitted.size(), 4u);
    for (const auto& event : emitted) {
        EXPECT_EQ(event.data, "{}");
    }
}

} // namespace

// How wirebus goes on with its input while calls wait, and with lines it
// cannot take.

#include "platform/bus/WireJson.h"
#include "support/SystemPath.h"
#include "tools/wirebus/WirebusDriver.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kNewInstaller = R"({"new": "WRM_QAPWixInstaller", "args": {"sessionId": "S1"}})";
const char* const kAttached = R"({"posted":{"msg":32869,"wParam":0,"lParam":0}})";
const char* const kAskedForLaunchAction = R"({"posted":{"msg":273,"wParam":32773,"lParam":0}})";
const char* const kStillWaiting = R"({"error":"GetLaunchAction still waiting at end of input"})";

ProgramResult runScript(const std::vector<std::string>& script) {
    TempDir dir;
    std::string text;
    for (const auto& line : script) {
        text += line + "\n";
    }
    WriteFileBytes(dir.file("script.jsonl"), text);
    return RunProgram({SystemPath(WIREBUS), SystemPath(WIXBRIDGE_MODULE)}, {}, dir.file("script.jsonl"));
}

std::size_t countOf(const std::vector<std::string>& got, const std::string& line) {
    return static_cast<std::size_t>(std::count(got.begin(), got.end(), line));
}

// The call waits for the launch action; the driver reads on, and the line
// after it gives the answer. Both calls then end, in either order.
TEST(WirebusInput, ALaterLineEndsAWaitingCall) {
    const ProgramResult run = runScript({kNewInstaller, R"({"call": "GetLaunchAction"})",
                                         R"({"call": "SetLaunchAction", "args": ["install"]})"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> got = OutputLines(run.out);
    ASSERT_EQ(got.size(), 5u) << run.out;
    EXPECT_EQ(got[0], kAttached);
    EXPECT_EQ(got[1], kAskedForLaunchAction);
    EXPECT_EQ(got[2], R"({"waiting":"GetLaunchAction"})");
    EXPECT_EQ(countOf(got, R"({"result":"install","call":"GetLaunchAction"})"), 1u) << run.out;
    EXPECT_EQ(countOf(got, R"({"result":"install"})"), 1u) << run.out;
}

// Scripts whose call can never end: the driver still reads every line, and
// at the end of input names the call and exits with status 1.
TEST(WirebusInput, ACallThatCanNoLongerEndIsNamedAtTheEndOfInput) {
    struct Case {
        const char* label;
        std::vector<std::string> script;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"answer rule given after the call",
         {kNewInstaller, R"({"call": "GetLaunchAction"})", R"({"answer": 273, "call": "SetLaunchAction", "args": ["run"]})"},
         {kAttached, kAskedForLaunchAction, R"({"waiting":"GetLaunchAction"})", kStillWaiting}},
        {"answer with the empty text",
         {kNewInstaller, R"({"answer": 273, "call": "SetLaunchAction", "args": [""]})", R"({"call": "GetLaunchAction"})"},
         {kAttached, kAskedForLaunchAction, kStillWaiting}},
        {"answer with null",
         {kNewInstaller, R"({"answer": 273, "call": "SetLaunchAction", "args": [null]})", R"({"call": "GetLaunchAction"})"},
         {kAttached, kAskedForLaunchAction, kStillWaiting}},
        {"answer with an unknown method",
         {kNewInstaller, R"({"answer": 273, "call": "Nope"})", R"({"call": "GetLaunchAction"})"},
         {kAttached, kAskedForLaunchAction, R"({"error":"class \"WRM_QAPWixInstaller\" has no method \"Nope\""})",
          kStillWaiting}},
    };
    // Each waits out the driver's grace period: run them side by side.
    std::vector<std::future<ProgramResult>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::async(std::launch::async, runScript, c.script));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        const ProgramResult run = runs[i].get();
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(OutputLines(run.out), cases[i].expected) << run.out;
    }
}

// An answer that itself waits for an answer asks again, and again: the
// answers running at once are bounded, and a later line still ends them all.
TEST(WirebusInput, AnswersRunningAtOnceAreBounded) {
    const std::size_t bound = Wirebus::DriverOptions{}.maxRunningAnswers;
    const ProgramResult run = runScript({R"({"answer": 273, "call": "GetLaunchAction"})", kNewInstaller,
                                         R"({"call": "GetLaunchAction"})",
                                         R"({"call": "SetLaunchAction", "args": ["install"]})"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> got = OutputLines(run.out);
    // The call's request and one from each answer; the request of the last
    // answer is refused.
    EXPECT_EQ(countOf(got, kAskedForLaunchAction), bound + 1) << run.out;
    EXPECT_EQ(countOf(got, R"({"error":"message 273 not answered: )" + std::to_string(bound) +
                               R"( answers still running"})"),
              1u)
        << run.out;
    EXPECT_EQ(countOf(got, R"({"waiting":"GetLaunchAction"})"), 1u) << run.out;
    EXPECT_EQ(countOf(got, R"({"result":"install","call":"GetLaunchAction"})"), 1u) << run.out;
    EXPECT_EQ(countOf(got, R"({"result":"install"})"), 1u) << run.out;
}

std::string nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Lines nested deeper than a bus value may be get an error line and the
// driver goes on; a value at the limit is taken.
TEST(WirebusInput, DeepLinesAreRefusedAndTheDriverGoesOn) {
    // kMaxDepth objects, one inside the other.
    const std::string deepestValue = nested(WireCore::kMaxDepth - 1, R"({"a":)", "{}", "}");
    const std::vector<std::string> refused = {
        R"({"call": "SetResult", "args": [)" + nested(50000, R"({"a":)", "1", "}") + "]}",
        R"({"call": "SetResult", "args": [)" + nested(50000, "[", "", "]") + "]}",
        R"({"call": "SetResult", "args": [)" + nested(WireCore::kMaxDepth, R"({"a":)", "{}", "}") + "]}",
        R"({"new": "WRM_QAPWixInstaller", "args": )" + nested(50000, R"({"a":)", "{}", "}") + "}",
        R"({"answer": 273, "call": "SetResult", "args": [)" + nested(50000, "[", "", "]") + "]}",
        nested(50000, "[", "", "]"),
        std::string(1000000, '['),
    };
    std::vector<std::string> script = {kNewInstaller};
    script.insert(script.end(), refused.begin(), refused.end());
    script.push_back(R"({"call": "GetResult"})");
    script.push_back(R"({"call": "SetResult", "args": [)" + deepestValue + "]}");
    const ProgramResult run = runScript(script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> got = OutputLines(run.out);
    ASSERT_EQ(got.size(), refused.size() + 3) << run.out.substr(0, 2000);
    EXPECT_EQ(got.front(), kAttached);
    for (std::size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(refused[i].substr(0, 60));
        EXPECT_EQ(got[1 + i].rfind(R"({"error":")", 0), 0u) << got[1 + i].substr(0, 200);
        EXPECT_LT(got[1 + i].size(), 200u);
    }
    EXPECT_EQ(got[refused.size() + 1], R"({"result":"-1"})");
    EXPECT_EQ(got[refused.size() + 2], R"({"result":)" + deepestValue + "}");
}

} // namespace

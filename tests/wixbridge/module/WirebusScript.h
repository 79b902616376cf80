#pragma once

// A script of every command of the installer bridge for the wirebus driver,
// and the lines the driver answers with, the host window answering as the
// bridge's host does; "ERROR" stands for any error line. Run by the Linux
// driver here and by the Windows drivers under Wine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const char* const kBridgeScript = R"({"listen": "S1"}
{"new": "WRM_QAPWixInstaller", "args": {"sessionId": "S1"}}
{"call": "Plan", "args": ["install"]}
{"call": "Plan", "args": ["Install"]}
{"call": "Apply"}
{"call": "GetResult"}
{"call": "SetResult", "args": [1603]}
{"call": "onInstallerEvent", "args": ["progress", {"Status": "5", "OverallPercentage": "42%", "ProgressPercentage": " 7", "status": "abc"}]}
{"call": "onInstallerEvent", "args": ["done", {}]}
{"answer": 273, "call": "SetLaunchAction", "args": ["run"]}
{"call": "GetLaunchAction"}
{"call": "GetLaunchAction"}

{"call": "Nope"}
not json
[1, 2]
{"call": "Plan", "args": [1.5]}
{"call": "Plan", "args": "install"}
{"call": "Plan"}
{"frobnicate": true}
{"call": "Cancel"}
{"unload": true}
{"call": "Plan", "args": ["install"]}
{"new": "WRM_QAPWixInstaller", "args": {}}
)";

inline const std::vector<std::string> kBridgeScriptAnswers = {
        R"({"posted":{"msg":32869,"wParam":0,"lParam":0}})",
        R"({"posted":{"msg":32870,"wParam":0,"lParam":5}})",
        R"({"result":true})",
        R"({"posted":{"msg":32870,"wParam":0,"lParam":0}})",
        R"({"result":true})",
        R"({"posted":{"msg":32871,"wParam":0,"lParam":0}})",
        R"({"result":true})",
        R"({"result":"-1"})",
        R"({"result":1603})",
        R"({"emit":{"session":"S1","name":"progress","data":"{\"OverallPercentage\":42,\"ProgressPercentage\":7,\"Status\":5,\"status\":\"abc\"}"}})",
        R"({"result":null})",
        R"({"emit":{"session":"S1","name":"done","data":"{}"}})",
        R"({"result":null})",
        R"({"posted":{"msg":273,"wParam":32773,"lParam":0}})",
        R"({"result":"run"})",
        R"({"result":"run"})",
        "ERROR", "ERROR", "ERROR", "ERROR", "ERROR", "ERROR", "ERROR",
        R"({"result":true})",
        R"({"unloaded":{"WRM_QAPWixInstaller":false}})",
        "ERROR", "ERROR",
    };;

// Compares the driver's output lines with the expected answers.
inline void ExpectAnswers(const std::vector<std::string>& got, const std::vector<std::string>& expected,
                          const std::string& output) {
    ASSERT_EQ(got.size(), expected.size()) << output;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        if (expected[i] == "ERROR") {
            EXPECT_EQ(got[i].rfind(R"({"error":")", 0), 0u) << got[i];
        } else {
            EXPECT_EQ(got[i], expected[i]);
        }
    }
}

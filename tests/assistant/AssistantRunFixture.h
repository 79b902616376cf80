#pragma once

#include "support/RunProgram.h"
#include "support/SystemPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The assistant run with the recording plug-in in a folder of its own: the
// plug-in writes the values it receives to record().
class AssistantRunTest : public testing::Test {
protected:
    ProgramResult Run(std::vector<std::string> arguments, bool pluginWrites = false)
    {
        arguments.insert(arguments.begin(), SystemPath(ELIPASSIST));
        std::map<std::string, std::string> environment{{"LIM_RECORD_FILE", record()}};
        if (pluginWrites)
            environment["LIM_RECORD_WRITE"] = "";
        return RunProgram(arguments, environment);
    }
    std::string record() const { return dir.file("record.txt"); }

    TempDir dir;
};

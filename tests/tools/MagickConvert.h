#pragma once

// ImageMagick's convert as the tools' tests run it to make scans and files
// of other formats from generated pages.
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

// Debian's ImageMagick 6 itself, not a wrapper earlier on the PATH.
inline std::string ConvertProgram()
{
    return access("/usr/bin/convert-im6.q16", X_OK) == 0 ? "/usr/bin/convert-im6.q16" : "convert";
}

// Runs convert on `input` with `operations`, writing `output`, under the
// tests' resource policy (Debian's caps the pixel cache at 256 MiB).
inline void Convert(const std::string& input, const std::vector<std::string>& operations, const std::string& output)
{
    std::vector<std::string> arguments{ConvertProgram(), "-limit", "memory", "2GiB", "-limit", "map", "4GiB", input};
    arguments.insert(arguments.end(), operations.begin(), operations.end());
    arguments.push_back(output);
    const ProgramResult result = RunProgram(arguments, {{"MAGICK_CONFIGURE_PATH", MAGICK_POLICY_DIR}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

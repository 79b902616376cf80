#pragma once

// Pages rendered in-process with the plug-in's own generation (the test
// switch set, so the record's date, time and adapter address stay empty) and
// the check of the record read back from them.
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "platform/text/TextConversion.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tools/limscan/reading/TrackingReader.h"
#include "tools/patternfile/PatternFile.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <string>
#include <unistd.h>

namespace limscan_test {

constexpr std::int32_t kA4Width = 4960;
constexpr std::int32_t kA4Height = 7016;
// Pages that hold every stream symbol in several blocks, small enough to
// turn, scan and read quickly.
constexpr std::int32_t kScanPageWidth = 2400;
constexpr std::int32_t kScanPageHeight = 3000;

inline std::string LoginName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "";
}

// Renders a page in-process with the test switch set and reads it back.
class PageFixture : public testing::Test {
protected:
    PatternImage Render(std::int32_t model, std::int32_t dark, const char* tracking = "Tracking 0001",
                        const char* serial = "SN12345678", const char* extra = "Extra text",
                        std::int32_t width = kA4Width, std::int32_t height = kA4Height)
    {
        const Tess::WString path = Tess::toWide(dir.file("page.lim"));
        GeneratePattern(model, dark, tracking, path.c_str(), serial, extra, width, height, 0);
        return ReadPatternFile(dir.file("page.lim"));
    }

    ScopedEnv testSwitch{"KORAL_LIM_TEST", ""};
    TempDir dir;
};

inline void ExpectRecord(const TrackingRead& read, const char* tracking, const char* serial, const char* extra)
{
    ASSERT_TRUE(read.found) << read.failure;
    EXPECT_EQ(read.fields.dateTime, "");
    EXPECT_EQ(read.fields.adapterAddress, "");
    EXPECT_EQ(read.fields.userName, LoginName());
    EXPECT_EQ(read.fields.serialNumber, serial);
    EXPECT_EQ(read.fields.extraText, extra);
    EXPECT_EQ(read.fields.trackingText, tracking);
}


} // namespace limscan_test

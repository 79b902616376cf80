/*
 * Feeds argument lists straight to ParseSwitches, with no process started, and compares the
 * AssistantValues it fills with expected ones. Parse is the path for input that must be accepted:
 * it records a failure if parsing is refused, and still hands back the values. Refused input goes
 * to ParseSwitches directly, since there the false result and the message are what is tested. The
 * lists hold switches only; no program name precedes them.
 */
#include "assistant/AssistantCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// EXPECT_TRUE does not stop here, so after a refusal the caller's own comparisons run too, on
// whatever values were filled in by then.
AssistantValues Parse(std::vector<const char*> arguments)
{
    AssistantValues values;
    Tess::String error;
    EXPECT_TRUE(ParseSwitches(static_cast<int>(arguments.size()), arguments.data(), values, error)) << error;
    return values;
}

} // namespace

TEST(AssistantCommandLineTest, NumericSwitches)
{
    const struct {
        std::vector<const char*> arguments;
        // Expected results in the order of the switches /m, /d, /w, /h and /o. A row states the
        // defaults (model 1, the rest 0) for switches it leaves out, so a switch that spills into
        // another field is caught.
        std::int32_t model, dark, width, height, landscape;
    } cases[] = {
        {{}, 1, 0, 0, 0, 0},                                              // defaults
        {{"/m=12", "/d=1", "/w=4960", "/h=7016", "/o=1"}, 12, 1, 4960, 7016, 1},
        {{"/w=4960px"}, 1, 0, 4960, 0, 0},                                // digits then letters
        {{"/w=  42"}, 1, 0, 42, 0, 0},                                    // leading blanks skipped
        {{"/m=-3", "/d=+2"}, -3, 2, 0, 0, 0},                             // signs, no range check
        {{"/m=5", "/m=7"}, 7, 0, 0, 0, 0},                                // the later one wins
        {{"/m=5", "/m="}, 5, 0, 0, 0, 0},                                 // unless it is empty
        {{"/M=5", "m=5", "\\m=5", " /m=5"}, 1, 0, 0, 0, 0},               // markers are exact
        {{"/p=/tmp/x/m=9.lim"}, 1, 0, 0, 0, 0},                           // only the start counts
        {{"/w=2147483647", "/h=-2147483648"}, 1, 0, 2147483647, -2147483648, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const AssistantValues v = Parse(c.arguments);
        EXPECT_EQ(v.modelIndex, c.model);
        EXPECT_EQ(v.darkPattern, c.dark);
        EXPECT_EQ(v.pageWidth, c.width);
        EXPECT_EQ(v.pageHeight, c.height);
        EXPECT_EQ(v.landscape, c.landscape);
    }
}

TEST(AssistantCommandLineTest, TextSwitches)
{
    // One argument is one switch: blanks do not split it, so the "/m=2" inside the "/j=" text must
    // not turn the model from 1 into 2. The unknown "/x=" is skipped without an error.
    const AssistantValues v = Parse({"/s=first", "/p=/tmp/out m=1.lim", "/n=SN-0001", "/j=extra /m=2 text",
                                     "/s=", "/n=SN-0002", "/x=ignored"});
    EXPECT_EQ(v.trackingText, "first");          // an empty later "/s=" keeps the text
    EXPECT_EQ(v.outputPath, "/tmp/out m=1.lim");
    EXPECT_EQ(v.serialNumber, "SN-0002");
    EXPECT_EQ(v.extraText, "extra /m=2 text");
    EXPECT_EQ(v.modelIndex, 1);

    const std::string longText(5000, 'x');
    const std::string arg = "/s=" + longText + "\xC3\xA9";
    EXPECT_EQ(std::string_view(Parse({arg.c_str()}).trackingText), longText + "\xC3\xA9");  // passed unchanged, no limit
}

TEST(AssistantCommandLineTest, NumbersThatCannotBeReadAreErrors)
{
    // In order: no digit at all, a sign alone, a value too large for 32 bits, a blank followed by
    // a letter, and one below the smallest 32-bit value. The limit itself, -2147483648, is
    // accepted in NumericSwitches.
    for (const char* bad : {"/w=abc", "/h=-", "/m=99999999999", "/o= x1", "/d=-2147483649"}) {
        SCOPED_TRACE(bad);
        AssistantValues values;
        Tess::String error;
        const char* arguments[] = {bad};
        EXPECT_FALSE(ParseSwitches(1, arguments, values, error));
        // The first three characters are the switch marker, such as "/w=", so the message has to
        // name the switch that failed.
        EXPECT_NE(error.find(std::string_view(bad).substr(0, 3)), Tess::String::npos) << error;
    }
}

#include "plugins/latentimagemarkpack/generation/ToAnsi.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToAnsiTest, ConvertsToTheAnsiCodePageWithQuestionMarks)
{
    // Inputs are UTF-8; expected outputs are code-page bytes.
    struct Case {
        const char* codePage;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"1252", "", ""},
        {"1252", "plain ASCII", "plain ASCII"},
        {"1252", "caf\xC3\xA9", "caf\xE9"},                          // é
        {"1252", "\xE6\x97\xA5", "?"},                                // U+65E5 is missing from 1252
        {"1252", "a\xF0\x9F\x98\x80" "b", "a?b"},                     // an emoji is one character
        {"1252", "\xFF", "?"},                                        // malformed UTF-8
        {"932", "\xE6\x97\xA5", "\x93\xFA"},                          // double-byte stays whole
        {"932", "x\xE6\x97\xA5\xE6\x9C\xAC" "y", "x\x93\xFA\x96\x7By"},
        {"932", "", ""},
        {"65001", "\xE6\x97\xA5", "\xE6\x97\xA5"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("LIM_ANSI_CODEPAGE", c.codePage);
        const Tess::String result = toAnsi(Tess::String(c.text.begin(), c.text.end()));
        EXPECT_EQ(std::string(result.data(), result.size()), c.expected) << c.codePage << " " << c.text;
    }
}

TEST(ToAnsiTest, UnknownCodePageLeavesTheTextUnchanged)
{
    ScopedEnv env("LIM_ANSI_CODEPAGE", "12345");
    const Tess::String text = "caf\xC3\xA9 \xE6\x97\xA5";
    // Without a known code page the UTF-8 bytes come back as they are, with no question marks.
    EXPECT_EQ(toAnsi(text), text);
}

TEST(ToAnsiTest, ResultEndsAtTheFirstZeroByte)
{
    ScopedEnv env("LIM_ANSI_CODEPAGE", "1252");
    // The explicit length of 5 carries the zero byte and the "cd" after it into the input, so the
    // cut is the work of toAnsi.
    const Tess::String text("ab\0cd", 5);
    EXPECT_EQ(toAnsi(text), Tess::String("ab"));
}

} // namespace

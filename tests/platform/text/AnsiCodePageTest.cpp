#include "platform/text/AnsiCodePage.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Tess::Platform::ansiCodePage;
using Tess::Platform::wideToAnsi;

std::string bytesOf(const Tess::String& s) { return std::string(s.data(), s.size()); }

TEST(AnsiCodePageTest, CodePageComesFromTheEnvironmentWith1252ForAnythingElse)
{
    struct Case {
        std::optional<std::string> value;
        unsigned expected;
    };
    // The whole text must be a number in range: "932x", a leading space, a sign, 0 and 65536 fall
    // back to 1252, and so does a number too long for a 64-bit integer.
    const Case cases[] = {
        {std::nullopt, 1252}, {"932", 932}, {"936", 936}, {"1250", 1250}, {"65001", 65001},
        {"", 1252},           {"abc", 1252}, {"932x", 1252}, {" 932", 1252}, {"-932", 1252},
        {"0", 1252},          {"65536", 1252}, {"99999999999999999999", 1252},
    };
    for (const Case& c : cases) {
        ScopedEnv env("LIM_ANSI_CODEPAGE", c.value);
        EXPECT_EQ(ansiCodePage(), c.expected) << (c.value ? *c.value : "(unset)");
    }
}

TEST(AnsiCodePageTest, DefaultCharacterIsQuestionMark)
{
    EXPECT_EQ(Tess::Platform::ansiDefaultChar(), '?');
}

TEST(AnsiCodePageTest, UnmappableCharactersBecomeTheReplacementAndDoubleByteCharactersStayWhole)
{
    struct Case {
        const char* codePage;
        std::u16string wide;
        char replacement;
        std::string expected;
    };
    const Case cases[] = {
        {"1252", u"", '?', ""},
        {"1252", u"abc", '?', "abc"},
        {"1252", u"caf\u00E9", '?', "caf\xE9"},
        {"1252", u"\u20AC", '?', "\x80"},                      // euro sign has a single byte in 1252
        {"1252", u"a\u65E5b", '?', "a?b"},                     // CJK is missing from 1252
        {"1252", u"a\U0001F600b", '?', "a?b"},                 // a surrogate pair is one character
        {"1252", u"a\xD800" u"b", '?', "a?b"},                 // an unpaired surrogate
        {"1252", u"\u65E5\u672C", '_', "__"},
        {"932", u"\u65E5", '?', "\x93\xFA"},
        {"932", u"x\u65E5\u672Cy", '?', "x\x93\xFA\x96\x7By"},
        {"932", u"\U0001F600", '?', "?"},
        {"65001", u"\u65E5\U0001F600", '?', "\xE6\x97\xA5\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("LIM_ANSI_CODEPAGE", c.codePage);
        Tess::String out;
        ASSERT_TRUE(wideToAnsi(c.wide, c.replacement, out)) << c.codePage << " " << c.expected;
        EXPECT_EQ(bytesOf(out), c.expected) << c.codePage;
    }
}

TEST(AnsiCodePageTest, UnknownCodePageReportsFailureWithEmptyOutput)
{
    ScopedEnv env("LIM_ANSI_CODEPAGE", "12345");
    // Starts with old text so that the check below proves the failing call cleared it.
    Tess::String out = "stale";
    EXPECT_FALSE(wideToAnsi(u"abc", '?', out));
    EXPECT_TRUE(out.empty());
}

} // namespace

#include "platform/text/AnsiCodePage.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

// Windows converts with its best-fit mapping: a character the code page
// lacks becomes a look-alike it has where there is one, else the replacement.
TEST(AnsiCodePageWin32Test, TheSystemsBestFitGivesALookAlikeWhereThereIsOne)
{
    const struct {
        const char* codePage;
        std::u16string wide;
        std::string expected;
    } cases[] = {
        {"1252", u"\u0100\u0141\u2212x", "AL-x"},  // A with macron, L with stroke, minus sign
        {"1252", u"a\u65E5b", "a?b"},               // no look-alike for CJK
        {"932", u"\u00E9\u65E5", "e\x93\xFA"},     // e with acute is missing from 932
    };
    for (const auto& c : cases) {
        ScopedEnv env("LIM_ANSI_CODEPAGE", c.codePage);
        Tess::String out;
        ASSERT_TRUE(Tess::Platform::wideToAnsi(c.wide, '?', out));
        EXPECT_EQ(std::string(out.data(), out.size()), c.expected) << c.codePage;
    }
}

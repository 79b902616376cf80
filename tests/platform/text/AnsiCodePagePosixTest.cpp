#include "platform/text/AnsiCodePage.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

// The converter here has no best-fit table: every character a code page
// lacks becomes the replacement, even where Windows would pick a look-alike.
TEST(AnsiCodePagePosixTest, ACharacterTheCodePageLacksIsReplacedEvenWithALookAlike)
{
    const struct {
        const char* codePage;
        std::u16string wide;
        std::string expected;
    } cases[] = {
        {"1252", u"\u0100\u0141\u2212x", "???x"},  // A with macron, L with stroke, minus sign
        {"932", u"\u00E9\u65E5", "?\x93\xFA"},     // e with acute is missing from 932
    };
    for (const auto& c : cases) {
        ScopedEnv env("LIM_ANSI_CODEPAGE", c.codePage);
        Tess::String out;
        ASSERT_TRUE(Tess::Platform::wideToAnsi(c.wide, '?', out));
        EXPECT_EQ(std::string(out.data(), out.size()), c.expected) << c.codePage;
    }
}

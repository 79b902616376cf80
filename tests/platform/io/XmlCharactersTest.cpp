/*
 * Checks the XML name and character predicates against tables and a loop over the control bytes.
 * The name, space and forbidden-byte checks work on bytes, while isXmlChar takes a whole code
 * point, so surrogates and the upper limit are tested only there.
 */
#include "platform/io/XmlCharacters.h"

#include <gtest/gtest.h>

#include <string_view>

// The name rules the document model and the PrintTicket schema share: a
// letter, '_' or non-ASCII byte first, then those, digits, '-' and '.'; at
// most one colon, with a name on each side.
TEST(XmlCharactersTest, LocalAndQualifiedNames)
{
    // A name without a colon gets the same answer from both predicates. With a colon it can only
    // be qualified, and the part after it must itself start like a name, so "a:9b" fails just as
    // "9a" does.
    const struct {
        std::string_view name;
        bool local;
        bool qualified;
    } cases[] = {
        {"PrintTicket", true, true},
        {"_a-b.c9", true, true},
        {"\xC3\xA9t\xC3\xA9", true, true},  // non-ASCII bytes are name bytes
        {"psf:Feature", false, true},
        {"", false, false},
        {"9a", false, false},
        {"-a", false, false},
        {".a", false, false},
        {"a b", false, false},
        {"a<b", false, false},
        {":a", false, false},
        {"a:", false, false},
        {"a:b:c", false, false},
        {"a:9b", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tess::isXmlLocalName(c.name), c.local);
        EXPECT_EQ(Tess::isXmlQualifiedName(c.name), c.qualified);
    }
}

TEST(XmlCharactersTest, ControlCharactersSpaceAndReferencedCharacters)
{
    // Below 0x20, tab, line feed and carriage return are both the permitted bytes and the space
    // bytes, so one flag gives both expectations.
    for (int byte = 0; byte < 0x20; ++byte) {
        const char c = static_cast<char>(byte);
        const bool kept = c == '\t' || c == '\n' || c == '\r';
        EXPECT_EQ(Tess::isXmlForbiddenByte(c), !kept) << byte;
        EXPECT_EQ(Tess::isXmlSpace(c), kept) << byte;
    }
    EXPECT_FALSE(Tess::isXmlForbiddenByte(' '));
    EXPECT_TRUE(Tess::isXmlSpace(' '));
    EXPECT_FALSE(Tess::isXmlForbiddenByte('\x7F'));
    // Where char is signed this byte is negative, so a plain comparison with 0x20 would wrongly
    // forbid it.
    EXPECT_FALSE(Tess::isXmlForbiddenByte('\xC3'));

    // The codes sit on both sides of each boundary, such as 0xD7FF and 0xD800 where the surrogates
    // begin, or 0x10FFFF and 0x110000 at the end of Unicode.
    const struct {
        std::uint32_t code;
        bool allowed;
    } codes[] = {
        {0x0, false},     {0x8, false},      {0x9, true},       {0xA, true},      {0xD, true},
        {0x1F, false},    {0x20, true},      {0xD7FF, true},    {0xD800, false},  {0xDFFF, false},
        {0xE000, true},   {0xFFFD, true},    {0xFFFE, false},   {0xFFFF, false},  {0x10000, true},
        {0x10FFFF, true}, {0x110000, false},
    };
    for (const auto& c : codes)
        EXPECT_EQ(Tess::isXmlChar(c.code), c.allowed) << std::hex << c.code;
}

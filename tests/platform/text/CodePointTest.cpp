#include "platform/text/CodePoint.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Every well-formed length at both ends of its range: the bytes decode to the
// code point and the code point encodes to the bytes.
const struct {
    std::string_view bytes;
    char32_t code;
} kWellFormed[] = {
    {std::string_view("\x00", 1), 0x0},
    {"A", 0x41},
    {"\x7F", 0x7F},
    {"\xC2\x80", 0x80},
    {"\xDF\xBF", 0x7FF},
    {"\xE0\xA0\x80", 0x800},
    {"\xED\x9F\xBF", 0xD7FF},  // just below the surrogates
    {"\xEE\x80\x80", 0xE000},  // just above them
    {"\xEF\xBF\xBD", 0xFFFD},
    {"\xEF\xBF\xBF", 0xFFFF},
    {"\xF0\x90\x80\x80", 0x10000},
    {"\xF0\x9F\x96\xA8", 0x1F5A8},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF},
};

std::string hex(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        shown += kDigits[byte >> 4];
        shown += kDigits[byte & 0xF];
        shown += ' ';
    }
    return shown;
}

} // namespace

TEST(CodePointTest, WellFormedUtf8DecodesAndEncodesBothWays)
{
    for (const auto& c : kWellFormed) {
        SCOPED_TRACE(hex(c.bytes));
        const Tess::Utf8Character character = Tess::decodeUtf8(c.bytes, 0);
        EXPECT_EQ(character.code, c.code);
        EXPECT_EQ(character.length, c.bytes.size());
        EXPECT_FALSE(character.cut);

        std::string encoded;
        Tess::appendUtf8(encoded, c.code);
        EXPECT_EQ(encoded, c.bytes);
    }
    // Decoding starts where it is told and reads one character only.
    const Tess::Utf8Character second = Tess::decodeUtf8("a\xC3\xA9z", 1);
    EXPECT_EQ(second.code, 0xE9U);
    EXPECT_EQ(second.length, 2U);
    EXPECT_EQ(std::string(Tess::kReplacementUtf8), "\xEF\xBF\xBD");
}

TEST(CodePointTest, MalformedUtf8IsRefusedAndCutOnlyWhenTheEndInterruptsAWellFormedStart)
{
    const struct {
        std::string_view bytes;
        bool cut;
    } cases[] = {
        // Leads that start nothing.
        {"\x80", false},                // a stray continuation byte
        {"\xBF\x80", false},
        {"\xC0\x80", false},            // overlong NUL
        {"\xC1\xBF", false},            // overlong U+007F
        {"\xF5\x80\x80\x80", false},    // past U+10FFFF by its lead
        {"\xF8\x88\x80\x80\x80", false},
        {"\xFF", false},
        // Second bytes out of their lead's range.
        {"\xE0\x9F\xBF", false},        // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", false},    // overlong U+FFFF
        {"\xED\xA0\x80", false},        // surrogate U+D800
        {"\xED\xBF\xBF", false},        // surrogate U+DFFF
        {"\xF4\x90\x80\x80", false},    // U+110000
        // Continuation bytes that are none.
        {"\xC2\x41", false},
        {"\xE2\x82\x41", false},
        {"\xF0\x9F\x96\xC0", false},
        // A bad byte before the end counts even when the text is also short.
        {"\xE0\x80", false},
        {"\xE2\x41", false},
        // Well-formed starts that the end cuts short.
        {"\xC2", true},
        {"\xE0", true},
        {"\xE2\x82", true},
        {"\xED\x9F", true},
        {"\xF0\x9F\x96", true},
        {"\xF4\x8F", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        const Tess::Utf8Character character = Tess::decodeUtf8(c.bytes, 0);
        EXPECT_EQ(character.length, 0U);
        EXPECT_EQ(character.cut, c.cut);
    }
}

TEST(CodePointTest, Utf16PairsDecodeAndEncodeAndUnpairedSurrogatesStandAlone)
{
    const struct {
        std::u16string_view units;
        std::size_t at;
        char32_t code;
        std::size_t length;  // units read
    } cases[] = {
        {u"A", 0, 0x41, 1},
        {u"\xFFFF", 0, 0xFFFF, 1},
        {u"\xD800\xDC00", 0, 0x10000, 2},
        {u"\xD83D\xDDA8", 0, 0x1F5A8, 2},
        {u"\xDBFF\xDFFF", 0, 0x10FFFF, 2},
        {u"a\xD83D\xDDA8", 1, 0x1F5A8, 2},
        {u"\xD83D\xDDA8", 1, 0xDDA8, 1},   // a low surrogate read on its own
        {u"\xD83D", 0, 0xD83D, 1},         // a high surrogate at the end
        {u"\xD83Dx", 0, 0xD83D, 1},        // followed by no low surrogate
        {u"\xD83D\xD83D", 0, 0xD83D, 1},
        {u"\xDDA8\xD83D", 0, 0xDDA8, 1},   // the pair in the wrong order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at << " of " << c.units.size() << " units");
        const Tess::Utf16Character character = Tess::decodeUtf16(c.units, c.at);
        EXPECT_EQ(character.code, c.code);
        EXPECT_EQ(character.units, c.length);
        EXPECT_EQ(Tess::isSurrogate(character.code), c.code >= 0xD800 && c.code <= 0xDFFF);
        if (!Tess::isSurrogate(character.code)) {
            std::u16string encoded;
            Tess::appendUtf16(encoded, character.code);
            EXPECT_EQ(encoded, c.units.substr(c.at, c.length));
        }
    }
}

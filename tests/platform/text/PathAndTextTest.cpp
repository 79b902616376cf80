#include "platform/io/Path.h"
#include "platform/text/Split.h"
#include "platform/text/TextConversion.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(PathTest, FileExistsIsFalseForDirectoriesAndMissingFiles)
{
    TempDir dir;
    WriteFileBytes(dir.file("a.xml"), "x");
    EXPECT_TRUE(Tess::Path(dir.file("a.xml")).fileExists());
    EXPECT_FALSE(Tess::Path(dir.file("b.xml")).fileExists());
    EXPECT_FALSE(Tess::Path(dir.path()).fileExists());
    EXPECT_FALSE(Tess::Path("").fileExists());
}

TEST(PathTest, PresentIsFalseOnlyWhereNothingIs)
{
    TempDir dir;
    WriteFileBytes(dir.file("a.xml"), "x");
    EXPECT_TRUE(Tess::Path(dir.file("a.xml")).present());
    EXPECT_TRUE(Tess::Path(dir.path()).present());
    EXPECT_FALSE(Tess::Path(dir.file("b.xml")).present());
    EXPECT_FALSE(Tess::Path(dir.file("no/such/b.xml")).present());
    EXPECT_FALSE(Tess::Path("").present());
}

TEST(TextConversionTest, Utf8AndUtf16RoundTrip)
{
    EXPECT_EQ(Tess::toWide("/tmp/a b.lim"), u"/tmp/a b.lim");
    // Nine bytes (2 + 3 + 4) become four UTF-16 units, because U+1F600 needs a surrogate pair.
    EXPECT_EQ(Tess::toWide("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"), u"\u00E9\u65E5\U0001F600");
    EXPECT_EQ(Tess::toNarrow(u"\u00E9\u65E5\U0001F600"), "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    EXPECT_EQ(Tess::toWide(""), u"");
    // Malformed input does not stop the conversion.
    EXPECT_EQ(Tess::toWide("a\xFF" "b"), u"a\uFFFDb");
    // A lone surrogate becomes U+FFFD, which is EF BF BD in UTF-8. The literal is split because
    // "b" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(Tess::toNarrow(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
    // Embedded zero bytes are kept.
    EXPECT_EQ(Tess::toWide(std::string_view("a\0b", 3)).size(), 3u);
}

TEST(SplitTest, KeepsEmptyPiecesInOrder)
{
    using Pieces = std::vector<std::string>;
    // The number of pieces is one more than the number of separators, so empty text still gives
    // one empty piece. Braces do not protect a comma: "{6,6}" falls apart into "{6" and "6}".
    const struct {
        const char* text;
        Pieces pieces;
    } cases[] = {
        {"{6,6},{3,0}", {"{6", "6}", "{3", "0}"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"", {""}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Pieces got;
        for (const auto& piece : Tess::split(c.text, ","))
            got.emplace_back(piece.c_str());
        EXPECT_EQ(got, c.pieces);
    }
}

// Where well-formed UTF-8 ends, and whether what follows is a character the
// end of the text cut short.
TEST(TextConversionTest, WellFormedUtf8Prefix)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t length;
        // True only when the remaining bytes could still grow into a valid character. E9 also
        // starts a three-byte character, but the "!" after it rules that out, so that row is not
        // cut.
        bool cut;
    } cases[] = {
        {"ASCII", "Serial 42", 9, false},
        {"two-, three- and four-byte characters", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80", 16, false},
        {"cut inside a two-byte character", "Gr\xC3\xBC\xC3", 4, true},
        {"cut inside a four-byte character", "ab\xF0\x9F\x98", 2, true},
        {"a stray continuation byte", "ab\x80" "cd", 2, false},
        {"a Latin-1 byte", "caf\xE9!", 3, false},
        {"an overlong slash", "a\xC0\xAF", 1, false},
        {"an overlong three-byte form", "a\xE0\x80\xAF", 1, false},
        {"a surrogate", "a\xED\xA0\x80", 1, false},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", 1, false},
        {"0xFF", "\xFF", 0, false},
        {"empty", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so the check fails if the function does
        // not write to it.
        bool cut = !c.cut;
        EXPECT_EQ(Tess::wellFormedUtf8Length(c.text, &cut), c.length);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(Tess::isWellFormedUtf8(c.text), c.length == c.text.size());
    }
}

TEST(TextConversionTest, WellFormedUtf16)
{
    EXPECT_TRUE(Tess::isWellFormedUtf16(u"plain \u00FC\u20AC"));
    EXPECT_TRUE(Tess::isWellFormedUtf16(u"pair \xD83D\xDE00"));
    EXPECT_TRUE(Tess::isWellFormedUtf16(u""));
    EXPECT_FALSE(Tess::isWellFormedUtf16(u"lone high \xD83D"));
    EXPECT_FALSE(Tess::isWellFormedUtf16(u"lone low \xDE00 here"));
    // Both halves are present, but a pair counts only with the high surrogate first.
    EXPECT_FALSE(Tess::isWellFormedUtf16(u"reversed \xDE00\xD83D"));
}

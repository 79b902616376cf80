/*
 * Checks the text rules behind link names, from cutting up a Windows path to judging whether a
 * name may be used. Nothing here touches the file system, so the tests need no folders and share
 * no state. The rules build on one another: a link name has to be a plain file name and must also
 * be free of characters that change how it is displayed.
 */
#include "platform/shell/FileLinkRequest.h"

#include "platform/text/TextConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the length along, because one of the names traced below has U+0000 in the middle.
std::string Std(const Tess::String& text)
{
    return std::string(text.data(), text.size());
}

TEST(FileLinkRequestTest, SplitsWindowsPathsLikeTheRuntime)
{
    struct Case {
        std::u16string path, drive, directory, fileName, extension;
    };
    // The four parts put together give the path again: the drive keeps its colon, the directory
    // its last separator and the extension its dot. Only the last dot after the last separator
    // starts an extension, so "tool.tar.gz" gives ".gz" and the dot in "C:\a.b\noext" does not
    // count. Both kinds of slash separate. A network path has no drive; its server and share
    // belong to the directory.
    const Case cases[] = {
        {u"C:\\Program Files\\Tool\\tool.exe", u"C:", u"\\Program Files\\Tool\\", u"tool", u".exe"},
        {u"C:\\", u"C:", u"\\", u"", u""},
        {u"C:", u"C:", u"", u"", u""},
        {u"D:run.bat", u"D:", u"", u"run", u".bat"},
        {u"tool.tar.gz", u"", u"", u"tool.tar", u".gz"},
        {u"C:\\a.b\\noext", u"C:", u"\\a.b\\", u"noext", u""},
        {u"/usr/bin/tool", u"", u"/usr/bin/", u"tool", u""},
        {u"\\\\server\\share\\x.exe", u"", u"\\\\server\\share\\", u"x", u".exe"},
        {u"C:\\dir\\.hidden", u"C:", u"\\dir\\", u"", u".hidden"},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Std(Tess::toNarrow(c.path)));
        const auto parts = Tess::Platform::splitWindowsPath(c.path);
        EXPECT_EQ(std::u16string(parts.drive.data(), parts.drive.size()), c.drive);
        EXPECT_EQ(std::u16string(parts.directory.data(), parts.directory.size()), c.directory);
        EXPECT_EQ(std::u16string(parts.fileName.data(), parts.fileName.size()), c.fileName);
        EXPECT_EQ(std::u16string(parts.extension.data(), parts.extension.size()), c.extension);
    }
}

TEST(FileLinkRequestTest, PlainFileNames)
{
    struct Case {
        std::u16string name;
        bool plain;
    };
    // Two dots in a row are refused anywhere, even in "a..b", while ". ." passes because a space
    // parts them. Control characters are refused beyond the ASCII range too, as U+0085 shows. The
    // name with U+0000 needs its length of 3, or it would be just "x".
    const Case cases[] = {
        {u"tool", true},        {u"My Tool 2.0", true},  {u"\u65e5\u672c", true}, {u".profile", true},
        {u"", false},           {u"a/b", false},          {u"a\\b", false},        {u"..", false},
        {u"a..b", false},       {u"..\\x", false},        {u"x\ty", false},        {u"x\ny", false},
        {std::u16string(u"x\0y", 3), false},              {u"x\u007f", false},     {u"x\u0085", false},
        // Dots alone name the folder itself or its parent.
        {u".", false},          {u"...", false},          {u". .", true},          {u".a.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Std(Tess::toNarrow(c.name)));
        EXPECT_EQ(Tess::Platform::isPlainFileName(c.name), c.plain);
    }
}

// A link name may not hold a character that makes it show as something else.
TEST(FileLinkRequestTest, DisplayControlsAreNoPartOfALinkName)
{
    // The marks, embeddings, overrides and isolates that steer text direction, and the line and
    // paragraph separators.
    const char16_t controls[] = {0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
                                 0x2066, 0x2067, 0x2068, 0x2069, 0x2028, 0x2029};
    for (const char16_t control : controls) {
        // Traced as a number, since the character itself would not be visible in the output.
        SCOPED_TRACE(static_cast<int>(control));
        // Alone, in the middle and in front: the position must make no difference.
        for (const std::u16string& name : {std::u16string(1, control), u"tool" + std::u16string(1, control) + u"exe.txt",
                                           std::u16string(1, control) + u"tool"}) {
            EXPECT_TRUE(Tess::Platform::hasDisplayControl(name));
            // The plain file name check lets these characters pass, so code that names a link has
            // to ask isLinkName.
            EXPECT_TRUE(Tess::Platform::isPlainFileName(name));
            EXPECT_FALSE(Tess::Platform::isLinkName(name));
        }
    }
    // Their neighbours, and right-to-left letters themselves, are fine.
    for (const char16_t fine : {char16_t{0x061B}, char16_t{0x200D}, char16_t{0x2010}, char16_t{0x2027},
                                char16_t{0x202F}, char16_t{0x2065}, char16_t{0x206A}, char16_t{0x05D0}}) {
        // Most of these lie directly beside a refused range, such as U+2065 before U+2066 and
        // U+206A after U+2069, so a range that is one too wide fails here. U+05D0 is a Hebrew
        // letter.
        SCOPED_TRACE(static_cast<int>(fine));
        const std::u16string name = u"tool" + std::u16string(1, fine);
        EXPECT_FALSE(Tess::Platform::hasDisplayControl(name));
        EXPECT_TRUE(Tess::Platform::isLinkName(name));
    }
    // Neither name has a display control, so it is the plain file name rule within isLinkName that
    // refuses them.
    EXPECT_FALSE(Tess::Platform::isLinkName(u"."));
    EXPECT_FALSE(Tess::Platform::isLinkName(u"a/b"));
}

} // namespace

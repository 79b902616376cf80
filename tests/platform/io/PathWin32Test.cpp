#include "platform/io/Path.h"
#include "platform/io/WindowsPath.h"
#include "platform/text/TextConversion.h"

#include <gtest/gtest.h>

// Paths as Windows programs get them: either separator or both, drives,
// drive-relative and relative paths, shares, long-path prefixes, spaces and
// any Unicode.
TEST(PathWin32Test, PartsAreFoundByTheSystemsRules)
{
    const struct {
        const char16_t* path;
        const char16_t* parent;
        const char16_t* patternList;  // parent joined with the pattern list name
        const char16_t* sibling;      // the temporary file's place
        const char16_t* fileName;
    } cases[] = {
        {u"C:\\out\\page.lim", u"C:\\out", u"C:\\out\\Qvxlim.xml", u"C:\\out\\.t", u"page.lim"},
        {u"C:\\a b\\\u00FC\\p.lim", u"C:\\a b\\\u00FC", u"C:\\a b\\\u00FC\\Qvxlim.xml", u"C:\\a b\\\u00FC\\.t",
         u"p.lim"},
        {u"C:/mixed\\sep/p.lim", u"C:/mixed\\sep", u"C:/mixed\\sep\\Qvxlim.xml", u"C:/mixed\\sep/.t", u"p.lim"},
        {u"C:/out/page.lim", u"C:/out", u"C:/out\\Qvxlim.xml", u"C:/out/.t", u"page.lim"},
        {u"C:\\page.lim", u"C:\\", u"C:\\Qvxlim.xml", u"C:\\.t", u"page.lim"},
        {u"C:page.lim", u"C:", u"C:Qvxlim.xml", u"C:.t", u"page.lim"},
        {u"..\\out\\p.lim", u"..\\out", u"..\\out\\Qvxlim.xml", u"..\\out\\.t", u"p.lim"},
        {u".\\p.lim", u".", u".\\Qvxlim.xml", u".\\.t", u"p.lim"},
        {u"p.lim", u"", u"Qvxlim.xml", u".t", u"p.lim"},
        {u"C:\\out\\", u"C:\\", u"C:\\Qvxlim.xml", u"C:\\out\\.t", u""},
        {u"\\\\server\\share\\p.lim", u"\\\\server\\share", u"\\\\server\\share\\Qvxlim.xml",
         u"\\\\server\\share\\.t", u"p.lim"},
        {u"\\\\?\\C:\\long\\p.lim", u"\\\\?\\C:\\long", u"\\\\?\\C:\\long\\Qvxlim.xml", u"\\\\?\\C:\\long\\.t",
         u"p.lim"},
        {u"\\tmp\\page.lim", u"\\tmp", u"\\tmp\\Qvxlim.xml", u"\\tmp\\.t", u"page.lim"},
    };
    for (const auto& c : cases) {
        const Tess::Path path = Tess::Path::fromWide(c.path);
        SCOPED_TRACE(path.native());
        EXPECT_EQ(path.parent().toWide(), c.parent);
        EXPECT_EQ(path.parent().join("Qvxlim.xml").toWide(), c.patternList);
        EXPECT_EQ(path.sibling(".t").toWide(), c.sibling);
        EXPECT_EQ(Tess::toWide(path.fileName()), c.fileName);
    }
}

// A name is appended, never read as a path that replaces the folder.
TEST(PathWin32Test, AJoinedNameStaysInsideTheFolder)
{
    EXPECT_EQ(Tess::Path("C:\\chrome").join("D:x").native(), "C:\\chrome\\D:x");
    EXPECT_EQ(Tess::Path("C:\\chrome").join("\\x").native(), "C:\\chrome\\\\x");
}

// What the system answers for a file (a module's, a resolved path) in the
// framework's form: '/' and no long-form prefix, unless the path is too
// long for the short form.
TEST(PathWin32Test, SystemAnswersTakeTheFrameworksFormWhereItReaches)
{
    const std::u16string longTail = u"\\" + std::u16string(300, u'x') + u"\\p.lim";
    const struct {
        std::u16string answer;
        std::u16string framework;
    } cases[] = {
        {u"C:\\a b\\limpack64.dll", u"C:/a b/limpack64.dll"},
        {u"\\\\?\\C:\\a\\p.lim", u"C:/a/p.lim"},
        {u"\\\\?\\UNC\\server\\share\\p.lim", u"//server/share/p.lim"},
        {u"\\\\?\\C:" + longTail, u"\\\\?\\C:" + longTail},
        {u"\\\\?\\UNC\\server\\share" + longTail, u"\\\\?\\UNC\\server\\share" + longTail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tess::Platform::frameworkPathOf(c.answer), c.framework);
}

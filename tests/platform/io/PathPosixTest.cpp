/*
 * Checks that a path splits into parent, file name and sibling at '/' alone, so
 * "C:\\out\\page.lim" is one relative name with an empty parent.
 */
#include "platform/io/Path.h"

#include <gtest/gtest.h>

TEST(PathPosixTest, PartsAreSeparatedBySlashes)
{
    const struct {
        const char* path;
        const char* parent;
        const char* patternList;  // parent joined with the pattern list name
        const char* sibling;      // the temporary file's place
        const char* fileName;
    } cases[] = {
        {"/tmp/out/page.lim", "/tmp/out", "/tmp/out/Qvxlim.xml", "/tmp/out/.t", "page.lim"},
        {"/page.lim", "/", "/Qvxlim.xml", "/.t", "page.lim"},
        {"page.lim", "", "Qvxlim.xml", ".t", "page.lim"},
        {"out/page.lim", "out", "out/Qvxlim.xml", "out/.t", "page.lim"},
        {"/tmp/out/", "/tmp", "/tmp/Qvxlim.xml", "/tmp/out/.t", ""},
        // A backslash is a character of a name here.
        {"/tmp/a\\b.lim", "/tmp", "/tmp/Qvxlim.xml", "/tmp/.t", "a\\b.lim"},
        {"C:\\out\\page.lim", "", "Qvxlim.xml", ".t", "C:\\out\\page.lim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Tess::Path path(c.path);
        EXPECT_EQ(path.parent().native(), c.parent);
        EXPECT_EQ(path.parent().join("Qvxlim.xml").native(), c.patternList);
        // A sibling is not always the parent joined with a name: for "/tmp/out/" the parent is
        // "/tmp", yet the sibling is "/tmp/out/.t", since it replaces only what follows the last
        // slash, here nothing.
        EXPECT_EQ(path.sibling(".t").native(), c.sibling);
        EXPECT_EQ(path.fileName(), c.fileName);
    }
}

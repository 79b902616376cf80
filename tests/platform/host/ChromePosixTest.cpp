/*
 * Checks what a chrome location may reach once the file system has its say. The tests put links or
 * special nodes inside the fixture's package and load them by location: leaving the package, or
 * finding no regular file, must end in a ResourceError.
 */
#include "ChromeFixture.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

TEST_F(ChromeTest, ASymbolicLinkOutOfThePackageIsRefusedOneInsideIsFollowed)
{
    // Links to a file outside the package (absolute, relative, through a
    // linked folder, to another package) are refused as ".." is; a link to
    // another file of the package reads it.
    ::mkdir(dir_.file("other").c_str(), 0755);
    ::mkdir(dir_.file("other/content").c_str(), 0755);
    WriteFileBytes(dir_.file("other/content/b.xml"), "<b/>");
    ASSERT_EQ(::symlink(dir_.file("secret.txt").c_str(), dir_.file("pkg/content/absolute.xml").c_str()), 0);
    // The target is taken from the link's own folder: pkg/content/../../secret.txt is the
    // fixture's secret.txt.
    ASSERT_EQ(::symlink("../../secret.txt", dir_.file("pkg/content/relative.xml").c_str()), 0);
    // Here the link is a folder in the middle of the location, so examining only the last
    // component would miss it.
    ASSERT_EQ(::symlink(dir_.path().c_str(), dir_.file("pkg/content/up").c_str()), 0);
    ASSERT_EQ(::symlink("../../other/content/b.xml", dir_.file("pkg/content/sibling.xml").c_str()), 0);
    ASSERT_EQ(::symlink("a.xml", dir_.file("pkg/content/inside.xml").c_str()), 0);
    for (const char* location : {"chrome://pkg/content/absolute.xml", "chrome://pkg/content/relative.xml",
                                 "chrome://pkg/content/up/secret.txt", "chrome://pkg/content/sibling.xml"}) {
        SCOPED_TRACE(location);
        try {
            Tess::Chrome::loadText(location);
            ADD_FAILURE() << "read";
        } catch (const Tess::ResourceError& error) {
            // The text matters: a missing file raises the same type and would otherwise pass for a
            // refusal.
            EXPECT_NE(std::string(error.what()).find("refused: a symbolic link leads out of the package"),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(Tess::Chrome::loadText("chrome://pkg/content/inside.xml"), "<a/>");
}

TEST_F(ChromeTest, MissingFilesDirectoriesAndFifosFailToLoad)
{
    ::mkfifo(dir_.file("pkg/content/fifo").c_str(), 0644);
    ::mkdir(dir_.file("pkg/content/dir").c_str(), 0755);
    // Opening a FIFO for reading normally blocks until a writer appears; a load that waited would
    // hang here.
    for (const char* location : {"chrome://pkg/content/missing.xml", "chrome://pkg/content/fifo",
                                 "chrome://pkg/content/dir"}) {
        SCOPED_TRACE(location);
        EXPECT_THROW(Tess::Chrome::loadText(location), Tess::ResourceError);
    }
}

} // namespace

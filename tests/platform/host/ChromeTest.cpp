#include "platform/host/Chrome.h"
#include "platform/core/Exception.h"
#include "platform/host/UIServices.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class ChromeTest : public testing::Test {
protected:
    ChromeTest() : root_("LIM_CHROME_DIR", dir_.path())
    {
        ::mkdir(dir_.file("pkg").c_str(), 0755);
        ::mkdir(dir_.file("pkg/content").c_str(), 0755);
        WriteFileBytes(dir_.file("pkg/content/a.xml"), "<a/>");
        WriteFileBytes(dir_.file("secret.txt"), "outside the package");
    }

    TempDir dir_;
    ScopedEnv root_;
};

TEST_F(ChromeTest, LocationsResolveInsideTheirPackage)
{
    EXPECT_EQ(std::string(Tess::Chrome::resolve("chrome://pkg/content/a.xml").native()), dir_.file("pkg/content/a.xml"));
    EXPECT_EQ(Tess::Chrome::loadText("chrome://pkg/content/a.xml"), "<a/>");
    EXPECT_EQ(Tess::Chrome::contentLocation("pkg", "a.xml"), "chrome://pkg/content/a.xml");
}

TEST_F(ChromeTest, LocationsThatCouldLeaveThePackageAreRefusedAsFailedLoads)
{
    const char* refused[] = {
        "chrome://pkg/content/../../secret.txt",
        "chrome://pkg/../secret.txt",
        "chrome://../secret.txt",
        "chrome://pkg/content//etc/passwd",
        "chrome:///etc/passwd",
        "chrome://pkg/content/..",
        "chrome://pkg/content/./a.xml",
        "chrome://pkg/content/a\\..\\..\\secret.txt",
        "chrome://pkg/content/a\n.xml",
        "chrome://pkg/a.xml",
        "chrome://pkg/content/",
        "/etc/passwd",
        "file:///etc/passwd",
        "",
    };
    for (const char* location : refused) {
        SCOPED_TRACE(location);
        EXPECT_THROW(Tess::Chrome::resolve(location), Tess::ResourceError);
        EXPECT_THROW(Tess::Chrome::loadText(location), Tess::ResourceError);
    }
}

TEST_F(ChromeTest, ASymbolicLinkOutOfThePackageIsRefusedOneInsideIsFollowed)
{
    // Links to a file outside the package (absolute, relative, through a
    // linked folder, to another package) are refused as ".." is; a link to
    // another file of the package reads it.
    ::mkdir(dir_.file("other").c_str(), 0755);
    ::mkdir(dir_.file("other/content").c_str(), 0755);
    WriteFileBytes(dir_.file("other/content/b.xml"), "<b/>");
    ASSERT_EQ(::symlink(dir_.file("secret.txt").c_str(), dir_.file("pkg/content/absolute.xml").c_str()), 0);
    ASSERT_EQ(::symlink("../../secret.txt", dir_.file("pkg/content/relative.xml").c_str()), 0);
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
    for (const char* location : {"chrome://pkg/content/missing.xml", "chrome://pkg/content/fifo",
                                 "chrome://pkg/content/dir"}) {
        SCOPED_TRACE(location);
        EXPECT_THROW(Tess::Chrome::loadText(location), Tess::ResourceError);
    }
}

TEST_F(ChromeTest, StringBundleResolvesKeysAndShowsUnknownOnes)
{
    WriteFileBytes(dir_.file("pkg/content/strings.xml"),
                   "<StringBundle><String key=\"IDS_ST_ENHANCED\">Erweitert &amp; mehr</String></StringBundle>");
    Tess::XUL::UIServices services;
    services.addStringBundle("chrome://pkg/content/strings.xml");
    EXPECT_EQ(services.localise(u"$IDS_ST_ENHANCED;"), u"Erweitert & mehr");
    EXPECT_EQ(services.localise(u"$IDS_UNKNOWN;"), u"$IDS_UNKNOWN;");
}

TEST_F(ChromeTest, ABrokenStringBundleIsAClearError)
{
    const char* broken[] = {"", "not xml", "<StringBundle><String key=\"a\">", "<Other/>",
                            "<!DOCTYPE b [<!ENTITY x \"xxxxxxxx\">]><StringBundle><String key=\"a\">&x;</String>"
                            "</StringBundle>"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        WriteFileBytes(dir_.file("pkg/content/strings.xml"), text);
        Tess::XUL::UIServices services;
        services.addStringBundle("chrome://pkg/content/strings.xml");
        try {
            const Tess::WString got = services.localise(u"$a;");
            // A document type is not followed: the entity stays unexpanded.
            EXPECT_EQ(got.find(u"xxxxxxxx"), Tess::WString::npos);
        } catch (const Tess::ResourceError& error) {
            EXPECT_NE(std::string(error.what()).find("strings.xml"), std::string::npos);
        }
    }
}

} // namespace

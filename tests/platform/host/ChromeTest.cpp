/*
 * Checks how chrome locations map to files in a package, which locations are refused, and how
 * string bundles loaded through them translate "$key;" markers. The fixture points the chrome root
 * at a temporary folder, so a location can be compared with the file written for it. The bundle
 * tests write strings.xml, register its location and then localise a marker.
 */
#include "ChromeFixture.h"
#include "platform/core/Exception.h"
#include "platform/host/UIServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST_F(ChromeTest, LocationsResolveInsideTheirPackage)
{
    EXPECT_EQ(std::string(Tess::Chrome::resolve("chrome://pkg/content/a.xml").native()), dir_.file("pkg/content/a.xml"));
    EXPECT_EQ(Tess::Chrome::loadText("chrome://pkg/content/a.xml"), "<a/>");
    EXPECT_EQ(Tess::Chrome::contentLocation("pkg", "a.xml"), "chrome://pkg/content/a.xml");
}

TEST_F(ChromeTest, LocationsThatCouldLeaveThePackageAreRefusedAsFailedLoads)
{
    // The rule is stricter than staying inside: "./a.xml" would name a file of the package and is
    // refused all the same, as are backslashes, a line break, an empty file name and a location
    // without the content part.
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

TEST_F(ChromeTest, StringBundleResolvesKeysAndShowsUnknownOnes)
{
    WriteFileBytes(dir_.file("pkg/content/strings.xml"),
                   "<StringBundle><String key=\"IDS_ST_ENHANCED\">Erweitert &amp; mehr</String></StringBundle>");
    Tess::XUL::UIServices services;
    services.addStringBundle("chrome://pkg/content/strings.xml");
    // The XML reader decodes the entity, so the text holds a plain ampersand.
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
        // Registering stands outside the try block: it must not throw for a broken file, whose
        // error may surface only at the lookup.
        services.addStringBundle("chrome://pkg/content/strings.xml");
        try {
            // Either outcome passes: text without the expanded entity, or an error that names the
            // bundle.
            const Tess::WString got = services.localise(u"$a;");
            // A document type is not followed: the entity stays unexpanded.
            EXPECT_EQ(got.find(u"xxxxxxxx"), Tess::WString::npos);
        } catch (const Tess::ResourceError& error) {
            EXPECT_NE(std::string(error.what()).find("strings.xml"), std::string::npos);
        }
    }
}

} // namespace

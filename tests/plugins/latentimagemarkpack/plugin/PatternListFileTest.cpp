/*
 * Checks that EnsurePatternListFile() creates the user's Qvxlim.xml from the default document,
 * keeps a file that is already there, and throws when the directory or the default is unusable. A
 * further test resolves text keys through the host's string bundle. The last one generates pages
 * with and without the default list and compares their bytes. Each PluginHost brings its own
 * temporary directory, so a test starts without a pattern list.
 */
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "plugins/latentimagemarkpack/plugin/LocaliseText.h"
#include "plugins/latentimagemarkpack/plugin/PatternListFile.h"
#include "platform/host/Chrome.h"
#include "support/ScopedEnv.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace {

TEST(PatternListFileTest, AMissingFileIsCreatedFromTheDefaultAndThenNeverReplaced)
{
    PluginHost host;
    const std::string file = host.dir.file("Qvxlim.xml");
    const Tess::String defaults = Tess::Chrome::loadText("chrome://latentimagemarkpack/content/lim.xml");

    EXPECT_EQ(std::string(EnsurePatternListFile(host.host->uiServices(), host.host->configuration()).native()), file);
    EXPECT_EQ(ReadFileBytes(file), std::string(defaults));

    EnsurePatternListFile(host.host->uiServices(), host.host->configuration());
    EXPECT_EQ(ReadFileBytes(file), std::string(defaults));

    // After the second call a kept file and a rewritten one look the same, as both hold the
    // default. Only different content shows that the user's file survives.
    WriteFileBytes(file, "<SettingsStore/>");
    EnsurePatternListFile(host.host->uiServices(), host.host->configuration());
    EXPECT_EQ(ReadFileBytes(file), "<SettingsStore/>");
}

TEST(PatternListFileTest, AUserDirectoryThatCannotTakeTheFileIsAnError)
{
    PluginHost host;
    Tess::SettingsMap configuration = host.host->configuration();
    // Neither "missing" nor "dir" below it exists. The function is expected to throw, not to
    // create the directories.
    configuration.entry(Tess::kHostUserPath) = Tess::Value(Tess::toWide(host.dir.file("missing/dir")));
    EXPECT_THROW(EnsurePatternListFile(host.host->uiServices(), configuration), Tess::Exception);
}

TEST(PatternListFileTest, ABrokenDefaultDocumentIsRefusedAndNothingIsWritten)
{
    PluginHost host;
    TempDir chrome;
    MakeFolder(chrome.file("latentimagemarkpack"));
    MakeFolder(chrome.file("latentimagemarkpack/content"));
    ScopedEnv root("LIM_CHROME_DIR", chrome.path());
    // An empty file, an unclosed root, a root of another name, and a document type declaration
    // before an otherwise good root. The rounds share one host, so a file left by one of them
    // would also spoil the next.
    for (const char* broken : {"", "<SettingsStore>", "<Other/>", "<!DOCTYPE x><SettingsStore/>"}) {
        SCOPED_TRACE(broken);
        WriteFileBytes(chrome.file("latentimagemarkpack/content/lim.xml"), broken);
        EXPECT_THROW(EnsurePatternListFile(host.host->uiServices(), host.host->configuration()), Tess::Exception);
        EXPECT_FALSE(FileExists(host.dir.file("Qvxlim.xml")));
    }
}

TEST(LocaliseTextTest, KeysResolveThroughTheStringBundleOfThePluginsHost)
{
    PluginHost host;
    host.load({"latentimagemarkpack"});
    const Tess::IPlugin& plugin = *host.find("latentimagemarkpack");
    // A known key may resolve to empty text, as $IDS_NONE; does, while an unknown key comes back
    // unchanged with its marks. Text that is no key passes through.
    const struct {
        std::u16string text, expected;
    } cases[] = {
        {u"$IDS_NONE;", u""},
        {u"$IDS_ST_ENHANCED;", u"Enhanced"},
        {u"Pattern 3", u"Pattern 3"},
        {u"", u""},
        {u"$IDS_NO_SUCH_KEY;", u"$IDS_NO_SUCH_KEY;"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(localiseText(plugin, c.text) == std::u16string_view(c.expected)) << Tess::toNarrow(c.text);
}

// The default pattern list reproduces the built-in dot cells exactly: a page
// generated with it beside the output is the page generated without it.
TEST(PatternListFileTest, TheDefaultDocumentReproducesTheBuiltInPatterns)
{
    ScopedEnv fixedRecord("KORAL_LIM_TEST", "");
    TempDir withList, withoutList;
    // Only this directory gets a list. The calls below differ in nothing but the output path, so a
    // difference in the bytes would come from the list lying beside the output.
    WriteFileBytes(withList.file("Qvxlim.xml"),
                   std::string(Tess::Chrome::loadText("chrome://latentimagemarkpack/content/lim.xml")));
    for (std::int32_t model = 0; model < 16; ++model) {
        for (std::int32_t dark : {0, 1}) {
            SCOPED_TRACE("model " + std::to_string(model) + " dark " + std::to_string(dark));
            const std::string a = withList.file("page.lim"), b = withoutList.file("page.lim");
            GeneratePattern(model, dark, "Track", Tess::toWide(a).c_str(), "SN1", "Extra", 800, 700, 0);
            GeneratePattern(model, dark, "Track", Tess::toWide(b).c_str(), "SN1", "Extra", 800, 700, 0);
            const std::string bytesA = ReadFileBytes(a);
            // Without this check, two missing or empty outputs would compare equal and the test
            // would pass without a page.
            ASSERT_GT(bytesA.size(), 20u);
            // Compared as a bool so that a failure does not print the whole binary page.
            EXPECT_TRUE(bytesA == ReadFileBytes(b));
        }
    }
}

} // namespace

// Pages and dialogs whose XUL lacks what the plug-in looks up, or is broken:
// the plug-in skips what is missing and never fails.
#include "platform/host/Chrome.h"
#include "support/ScopedEnv.h"
#include "PageSession.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A copy of the chrome package in which some documents are replaced.
class ChromeCopy {
public:
    // The copy is taken before the variable is set, while root() still names the original package.
    // Build this object and replace documents before constructing a PageSession, whose constructor
    // already opens the page.
    ChromeCopy()
    {
        std::filesystem::copy(std::string(Tess::Chrome::root().native()), dir_.path(),
                              std::filesystem::copy_options::recursive);
        root_.emplace("LIM_CHROME_DIR", dir_.path());
    }
    void replace(const char* file, const std::string& text)
    {
        WriteFileBytes(dir_.file(std::string("latentimagemarkpack/content/") + file), text);
    }
    void remove(const char* file) { std::filesystem::remove(dir_.file(std::string("latentimagemarkpack/content/") + file)); }

private:
    TempDir dir_;
    // Optional so that it can be set in the constructor body, after the copy. Declared after dir_,
    // so it ends before the directory does.
    std::optional<ScopedEnv> root_;
};

TEST(MissingPartsTest, APageWithOnlyThePatternListStillTakesTheEnhancedEntry)
{
    ChromeCopy chrome;
    // The page has the list and the panel but none of the buttons, so the steps below run the
    // plug-in's handlers with nothing to enable or disable.
    chrome.replace("lippage.xul", R"(<window id="LipPage"><tabpanel>
        <combobox id="LipPatternList" listdata="LipSettings"><listitem label="A" value="A"/></combobox>
        </tabpanel></window>)");
    PageSession page;
    EXPECT_EQ(page.values(), (std::vector<std::string>{"A", "LIPENHANCED"}));
    page.selectValue("LipPatternList", u"LIPENHANCED");
    page.set("LipOn", "On");
    page.set("LipOn", "Off");
    page.accept();
    EXPECT_EQ(page.setting("LipSelectedPattern"), "LIPENHANCED");
    EXPECT_EQ(page.setting("LipOverlay"), "False");
}

TEST(MissingPartsTest, APageWithoutThePatternListOrPanelIsLeftAlone)
{
    // The first page has a panel but no list, the second a list but no panel. Either gap is enough
    // for the plug-in to leave the page alone, and the values set below must stay as they were
    // set.
    for (const char* xul : {R"(<window id="LipPage"><tabpanel><button id="LipEditPattern"/></tabpanel></window>)",
                            R"(<window id="LipPage"><combobox id="LipPatternList"/></window>)"}) {
        SCOPED_TRACE(xul);
        ChromeCopy chrome;
        chrome.replace("lippage.xul", xul);
        PageSession page;
        page.set("LipSelectedPattern", "LIPENHANCED");
        page.set("LipOn", "On");
        EXPECT_EQ(page.setting("LipSelectedPattern"), "LIPENHANCED");
    }
}

TEST(MissingPartsTest, AnEnhancedDialogThatCannotBeOpenedIsNotAccepted)
{
    // An empty document, one cut off inside its first tag, and a well-formed one with a blink
    // element.
    for (const char* broken : {"", "<dialog", "<dialog><blink/></dialog>"}) {
        SCOPED_TRACE(broken);
        ChromeCopy chrome;
        chrome.replace("dlg_lipenhanced.xul", broken);
        PageSession page;
        // The device has an answer ready, so the empty MFPSerialNo below means that the dialog was
        // not treated as accepted, not that there was nothing to store.
        page.host->device()->setAnswer("OID_LIPEnhancedMFPSerialNo", u"SN-1");
        page.selectValue("LipPatternList", u"LIPENHANCED");
        // Runs only if a modal pump starts, so the step fails the test just when a dialog opens
        // after all.
        page.duringModal([] { FAIL() << "no dialog may run"; });
        page.click("LipEditPattern");
        EXPECT_EQ(page.setting("MFPSerialNo"), "");
        EXPECT_EQ(page.host->genericEdits(), 0);  // the click stays the plug-in's
    }
}

TEST(MissingPartsTest, ADialogWithoutItsControlsStillRunsAndAccepts)
{
    ChromeCopy chrome;
    chrome.replace("dlg_lipenhanced.xul", R"(<dialog id="LIPEnhancedDialog"><subdialog/></dialog>)");
    chrome.remove("dlg_lipverInfo.xul");
    PageSession page;
    page.host->device()->setAnswer("OID_LIPEnhancedMFPSerialNo", u"SN-1");
    page.selectValue("LipPatternList", u"LIPENHANCED");
    // The accept inside the dialog is what stores the device's serial number, and it has to do so
    // with no control in the dialog.
    page.duringModal([&] {
        page.set("EnhancedLIPDensity", "Thick");  // no list and no picture to follow it
        page.accept();
    });
    page.click("LipEditPattern");
    EXPECT_EQ(page.setting("MFPSerialNo"), "SN-1");
}

TEST(MissingPartsTest, ABrokenPageIsAClearError)
{
    ChromeCopy chrome;
    // This is well-formed XML, but two buttons share one id. The exception has to come out of the
    // PageSession constructor, because that is where the page is opened.
    chrome.replace("lippage.xul", "<window><button id=\"a\"/><button id=\"a\"/></window>");
    EXPECT_THROW(PageSession page, Tess::Exception);
}

} // namespace

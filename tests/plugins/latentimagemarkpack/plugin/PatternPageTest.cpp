/*
 * Drives the pattern page as a user would and checks how the plug-in's LIPENHANCED entry lives
 * beside the ordinary patterns: its place in the list, the buttons, the edit dialog, reset and
 * accept. While that entry is selected the plug-in controls the page; any other selection leaves
 * it to the generic handling. Most results are read from the settings and the buttons() string,
 * and two counters on the host tell which editor ran and whether the device was asked. The last
 * tests cover signal connections when the panel is shown again and after the page is gone.
 */
#include "platform/core/Signal.h"
#include "PageSession.h"

#include <gtest/gtest.h>

namespace {

using Values = std::vector<std::string>;
// The first three entries come with the page; the last is the plug-in's. Tests that remove the
// entry at index 3 rely on this order.
const Values kInitialList = {"Confidential", "DoNotCopy", "Original", "LIPENHANCED"};

TEST(PatternPageTest, TheEnhancedEntryIsAddedLastAndNotSelected)
{
    PageSession page;
    EXPECT_EQ(page.values(), kInitialList);
    EXPECT_EQ(page.patterns().entryAt(3)->label(), u"Enhanced");
    EXPECT_EQ(page.selectedValue(), "(none)");
    EXPECT_EQ(page.host->settings()->lookup("LipMaxProfile"), Tess::Value(21));
    EXPECT_TRUE(FileExists(page.dir.file("Qvxlim.xml")));  // the page build made the user's pattern list
}

TEST(PatternPageTest, AnotherUIModeGetsNoneOfThePluginsPage)
{
    PageSession page("Print");
    EXPECT_EQ(page.values(), Values({"Confidential", "DoNotCopy", "Original"}));
    EXPECT_EQ(page.setting("LipMaxProfile"), "");
    // The page still works without the plug-in's part: an ordinary selection reaches the settings.
    page.selectValue("LipPatternList", u"Original");
    EXPECT_EQ(page.setting("LipSelectedPattern"), "Original");
    EXPECT_FALSE(FileExists(page.dir.file("Qvxlim.xml")));
}

TEST(PatternPageTest, SelectingTheEnhancedEntryTakesOverThePage)
{
    PageSession page;
    page.selectValue("LipPatternList", u"LIPENHANCED");
    EXPECT_EQ(page.setting("LipSelectedPattern"), "LIPENHANCED");
    EXPECT_EQ(page.setting("LipSelectedPatternName"), "Enhanced");
    EXPECT_EQ(page.setting("LipOverlay"), "False");
    // Add and Remove are off because the enhanced entry is not a user pattern to add to or delete;
    // Edit and Overlay stay usable.
    EXPECT_EQ(page.buttons(), "-+-+");

    // An ordinary pattern gives the page back to the framework.
    page.selectValue("LipPatternList", u"Original");
    EXPECT_EQ(page.setting("LipSelectedPattern"), "Original");
    EXPECT_EQ(page.buttons(), "++++");
}

TEST(PatternPageTest, LipOnFollowsOnlyWhileTheEnhancedEntryIsSelected)
{
    // Buttons: Add Edit Remove Overlay, + enabled, - disabled, * the overlay checked.
    const struct {
        const char16_t* selected;
        const char* lipOn;
        const char* buttons;
    } cases[] = {
        {u"LIPENHANCED", "On", "-+-+*"},
        {u"LIPENHANCED", "Off", "----"},
        {u"LIPENHANCED", "on", "----"},
        {u"Original", "On", "++++*"},
        {u"Original", "Off", "++++*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Tess::toNarrow(c.selected) + " LipOn=" + c.lipOn);
        PageSession page;
        page.selectValue("LipPatternList", c.selected);
        // Checked beforehand so that clearing it can be seen. Otherwise the rows without a * would
        // pass even if the plug-in never touched the box.
        page.element<Tess::XUL::CheckBox>("LipOverlayPattern").check();
        page.set("LipOn", c.lipOn);
        EXPECT_EQ(page.buttons(), c.buttons);
    }
}

TEST(PatternPageTest, ValuesThatOnlyLookLikeTheEnhancedKeyAreOrdinaryPatterns)
{
    // One trailing space, other letter case, and one letter short: the key has to match exactly.
    for (const char16_t* lookalike : {u"LIPENHANCED ", u"lipenhanced", u"LIPENHANCE"}) {
        SCOPED_TRACE(Tess::toNarrow(lookalike));
        PageSession page;
        // Placed at index 0, ahead of the real entry, so a loose search through the list would
        // meet the look-alike first.
        page.patterns().insert(0, Entry(u"Look-alike", lookalike));
        page.selectValue("LipPatternList", lookalike);
        EXPECT_EQ(page.buttons(), "++++");
        page.click("LipEditPattern");
        EXPECT_EQ(page.host->genericEdits(), 1);  // the generic editor, not the enhanced dialog
        EXPECT_EQ(page.host->device()->queries(), 0);
        EXPECT_EQ(page.setting("MFPSerialNo"), "");
    }
}

TEST(PatternPageTest, AddLeavesTheEnhancedEntryLastAndTheSelectionAsItWas)
{
    PageSession page;
    page.patterns().append(Entry(u"Late", u"Late"));  // the Enhanced entry is now in the middle
    page.selectValue("LipPatternList", u"DoNotCopy");
    // Before the click the list ends in LIPENHANCED, Late. Adding UserPattern1 has to move the
    // enhanced entry from index 3 to the end without changing the selection.
    page.click("LipAddPattern");
    EXPECT_EQ(page.values(),
              Values({"Confidential", "DoNotCopy", "Original", "Late", "UserPattern1", "LIPENHANCED"}));
    EXPECT_EQ(page.selectedValue(), "DoNotCopy");
}

TEST(PatternPageTest, AnOrdinarySelectionPutsAMissingEnhancedEntryBackUnselected)
{
    PageSession page;
    // Index 3 is the enhanced entry. The next ordinary selection has to notice the gap and append
    // the entry again, leaving the user's choice selected.
    page.patterns().removeAt(3);
    page.selectValue("LipPatternList", u"Confidential");
    EXPECT_EQ(page.values(), kInitialList);
    EXPECT_EQ(page.selectedValue(), "Confidential");
}

TEST(PatternPageTest, TheEnhancedSettingFromOutsideSelectsTheEntryEvenWhenItIsMissing)
{
    PageSession page;
    page.selectValue("LipPatternList", u"Original");
    page.patterns().removeAt(3);
    // The setting changes without a click on the list, so the plug-in first has to put the entry
    // back and then select it and take over the buttons.
    page.set("LipSelectedPattern", "LIPENHANCED");
    EXPECT_EQ(page.values(), kInitialList);
    EXPECT_EQ(page.selectedValue(), "LIPENHANCED");
    EXPECT_EQ(page.buttons(), "-+-+");
}

TEST(PatternPageTest, EditOnTheEnhancedEntryRunsTheDialogAndNeverTheGenericEditor)
{
    const struct {
        const char* what;
        bool accept;
        std::string serialNumber;
        // The device is asked for the serial number once when the dialog is accepted and not at
        // all when it is cancelled.
        int queries;
    } cases[] = {{"accepted", true, "SN-0042", 1}, {"cancelled", false, "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageSession page;
        page.host->device()->setAnswer("OID_LIPEnhancedMFPSerialNo", u"SN-0042");
        page.selectValue("LipPatternList", u"LIPENHANCED");
        std::string dialogId;
        // Runs while the dialog is open, so the focused window is the dialog. Capturing locals by
        // reference works because click() returns only after the dialog has closed.
        page.duringModal([&] {
            dialogId = std::string(page.host->focusWindow()->id());
            c.accept ? page.accept() : page.cancel();
        });
        page.click("LipEditPattern");
        EXPECT_EQ(dialogId, "LIPEnhancedDialog");
        EXPECT_EQ(page.host->focusWindow(), page.host->mainWindow());
        EXPECT_EQ(page.host->genericEdits(), 0);
        EXPECT_EQ(page.setting("MFPSerialNo"), c.serialNumber);
        EXPECT_EQ(page.host->device()->queries(), c.queries);
    }
}

TEST(PatternPageTest, EditOnAnOrdinaryPatternIsTheGenericEditorsAlone)
{
    PageSession page;
    page.selectValue("LipPatternList", u"Original");
    // If no dialog opens, this step simply stays in the queue; it can fail the test only by being
    // run.
    page.duringModal([] { FAIL() << "no dialog may open"; });
    page.click("LipEditPattern");
    EXPECT_EQ(page.host->genericEdits(), 1);
    EXPECT_EQ(page.host->device()->queries(), 0);
}

TEST(PatternPageTest, ResetAllRestoresTheEnhancedDefaultsAndDisablesEdit)
{
    for (const char16_t* selected : {u"LIPENHANCED", u"Original"}) {
        PageSession page;
        page.selectValue("LipPatternList", selected);
        // Values other than the defaults go in first, so the checks below show that the reset
        // wrote them back.
        page.host->commit(Tess::State::Transition("EnhancedLIP", Tess::Value("On"))
                              .set("EnhancedLIPDensity", Tess::Value("Thick"))
                              .set("EnhancedLIPTrackingData", Tess::Value("text")),
                          0, true);
        page.click("but_ResAllDef");
        EXPECT_EQ(page.setting("EnhancedLIP"), "Off");
        EXPECT_EQ(page.setting("EnhancedLIPDensity"), "Thin");
        EXPECT_EQ(page.setting("EnhancedLIPTrackingData"), "");
        // Edit ends up disabled even when an ordinary pattern was selected before the reset.
        EXPECT_FALSE(page.element("LipEditPattern").isEnabled());
    }
}

TEST(PatternPageTest, PreAcceptStoresTheEnhancedChoice)
{
    PageSession page;
    page.selectValue("LipPatternList", u"LIPENHANCED");
    // Selecting the entry stored LipOverlay as False, so the True below shows that the box checked
    // here reached the settings.
    page.element<Tess::XUL::CheckBox>("LipOverlayPattern").check();
    page.accept();
    EXPECT_EQ(page.setting("LipOverlay"), "True");
    // The density was never chosen here, and accepting stores it as "0", not as the "Thin" that a
    // reset gives.
    EXPECT_EQ(page.setting("EnhancedLIPDensity"), "0");
    EXPECT_EQ(page.host->focusWindow(), nullptr);
}

// The panel may say it is visible again (the user comes back to the tab):
// the profile is committed again, but the handlers are not connected twice.
TEST(PatternPageTest, APanelShownTwiceConnectsItsHandlersOnce)
{
    PageSession page;
    auto* plugin = dynamic_cast<Tess::SignalTarget*>(page.find("latentimagemarkpack"));
    ASSERT_NE(plugin, nullptr);
    const std::size_t connections = plugin->connectionCount();
    // Overwrites the profile so that the 21 below can only come from the second show.
    page.host->commit(Tess::State::Transition("LipMaxProfile", Tess::Value(1)), 0, true);
    page.gui->panel()->show();
    EXPECT_EQ(plugin->connectionCount(), connections);
    EXPECT_EQ(page.host->settings()->lookup("LipMaxProfile"), Tess::Value(21));
}

TEST(PatternPageTest, NoSignalReachesAPluginOrPageThatIsGone)
{
    // These pointers keep the two controls alive after the page and the plug-in are gone, so their
    // signals can still be inspected and fired.
    Tess::SmartPtr<Tess::XUL::Button> add;
    Tess::SmartPtr<Tess::XUL::ComboBox> list;
    {
        PageSession page;
        add = Tess::SmartPtr<Tess::XUL::Button>(&page.element<Tess::XUL::Button>("LipAddPattern"));
        list = Tess::SmartPtr<Tess::XUL::ComboBox>(&page.element<Tess::XUL::ComboBox>("LipPatternList"));
        // Shows that handlers were connected at all; without it, the zero after the page is gone
        // would prove nothing.
        EXPECT_GT(add->clicked().slotCount(), 0u);
    }
    EXPECT_EQ(add->clicked().slotCount(), 0u);
    EXPECT_EQ(list->selectionChanged().slotCount(), 0u);
    // There is nothing to compare afterwards: the test is that firing both signals with no
    // listener left does no harm.
    add->click();
    list->listData()->select(0);
}

} // namespace

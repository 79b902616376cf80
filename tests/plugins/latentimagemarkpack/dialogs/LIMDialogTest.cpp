/*
 * Drives the pattern dialog as a user would and compares its controls and the host's settings
 * before, during and after. A test queues steps, then clicks the page's Edit button, and the steps
 * run inside the modal dialog that opens. Values seen in a step are copied into locals and mostly
 * checked after the dialog has closed. The test of an unknown code page is the exception: it calls
 * the text limiter directly.
 */
#include "plugins/latentimagemarkpack/dialogs/TrackingTextLimit.h"
#include "plugins/latentimagemarkpack/plugin/PageSession.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

constexpr char kText[] = "LIPEnhanced_txtSuppTrackInfo";
constexpr char kDensity[] = "LIPEnhanced_lstDensityTintBlock";
constexpr char kImage[] = "LIPEnhanced_DTBImage";

// The help test expects exactly these two values back, which shows that the dialog takes its topic
// from the configuration given to the page.
Tess::Settings HelpConfiguration()
{
    Tess::Settings configuration;
    configuration.store()->root().entry("helpfile") = Tess::Value(u"lim.chm");
    configuration.store()->root().entry("helpid") = Tess::Value(u"LIPEnhanced");
    return configuration;
}

// The page with the Enhanced entry selected; Edit opens the dialog and runs
// the queued steps in it.
class LIMDialogTest : public testing::Test {
protected:
    LIMDialogTest() : page_("DocProp", HelpConfiguration())
    {
        page_.selectValue("LipPatternList", u"LIPENHANCED");
    }

    // Runs the dialog with these steps; the last step should close it.
    void runDialog(std::initializer_list<std::function<void()>> steps)
    {
        // Queued before the click, because the click returns only when the dialog is gone; a step
        // added later would miss it.
        for (const auto& step : steps)
            page_.duringModal(step);
        page_.click("LipEditPattern");
    }

    // The tests call this and the next two helpers from inside a step, while the dialog's controls
    // exist.
    std::string boxText() const { return Tess::toNarrow(page_.element<Tess::XUL::TextBox>(kText).text()).c_str(); }
    std::string picture() const { return page_.element<Tess::XUL::Image>(kImage).source().c_str(); }
    int densityIndex() const { return page_.element<Tess::XUL::ComboBox>(kDensity).listData()->selectedIndex(); }

    PageSession page_;
};

TEST_F(LIMDialogTest, TheTrackingTextKeepsAtMost32AnsiBytesOfWholeCharacters)
{
    // The limit counts bytes in the code page, not characters. In 1252 a character is one byte, so
    // 32 of the 40 digits stay. In 932 each of the 18 Japanese characters takes two bytes, so 16
    // stay. With 31 digits and one such character the total is 33, and the whole character goes,
    // leaving 31 bytes instead of half a character.
    const struct {
        const char* codePage;
        std::u16string typed, kept;
    } cases[] = {
        {"1252", u"0123456789012345678901234567890123456789", u"01234567890123456789012345678901"},
        {"1252", u"01234567890123456789012345678901", u"01234567890123456789012345678901"},
        {"1252", u"Grüße aus Köln, Straße 12 und mehr", u"Grüße aus Köln, Straße 12 und me"},
        {"932", u"日本語日本語日本語日本語日本語日本語", u"日本語日本語日本語日本語日本語日"},
        {"932", u"0123456789012345678901234567890日", u"0123456789012345678901234567890"},
        {"932", u"short", u"short"},
        {"1252", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("CP") + c.codePage + " " + Tess::toNarrow(c.typed).c_str());
        // Has to be set before the dialog runs, because the text is cut while it is being typed.
        ScopedEnv codePage("LIM_ANSI_CODEPAGE", c.codePage);
        std::string inBox;
        runDialog({[&] {
                       page_.type(kText, c.typed);
                       // Read before the dialog is accepted, to show that the box itself already
                       // holds the shortened text.
                       inBox = boxText();
                   },
                   [&] { page_.accept(); }});
        EXPECT_EQ(inBox, Tess::toNarrow(c.kept).c_str());
        // The stored setting must match the box. All cases share one page, so each run also has to
        // replace the text left by the one before it.
        EXPECT_EQ(page_.host->settings()->lookup("EnhancedLIPTrackingData"), Tess::Value(std::u16string_view(c.kept)));
    }
}

TEST(TrackingTextLimitTest, AnUnknownCodePageLeavesTheTextAlone)
{
    ScopedEnv codePage("LIM_ANSI_CODEPAGE", "64999");
    // Longer than the limit, so an unchanged size proves that nothing was cut.
    Tess::WString text(40, u'x');
    EXPECT_FALSE(LimitToAnsiBytes(text, kMaxTrackingTextBytes));
    EXPECT_EQ(text.size(), 40u);
}

TEST_F(LIMDialogTest, DensityShowsItsPictureAndCancelPutsBackWhatWasThereAtOpening)
{
    // Gives the dialog known values to open with. Cancel has to bring back these, not the
    // defaults.
    page_.host->commit(Tess::State::Transition("EnhancedLIPDensity", Tess::Value("Thin"))
                           .set("EnhancedLIPTrackingData", Tess::Value("before")),
                       0, true);
    struct Seen {
        std::string text, picture;
        int index;
    } opened{}, changed{}, cancelled{};
    runDialog({[&] {
                   // Three snapshots are taken: at opening, after the edits and after cancel. Thin
                   // is index 0 and shows lip102.bmp; index 1 shows lip12.bmp.
                   opened = {boxText(), picture(), densityIndex()};
                   page_.selectIndex(kDensity, 1);
                   page_.type(kText, u"after");
                   changed = {boxText(), picture(), densityIndex()};
               },
               [&] {
                   // Holds a reference to the dialog, so its controls can still be read after
                   // cancel() in the same step.
                   Tess::SmartPtr<Tess::XUL::Window> dialog(page_.host->focusWindow());
                   page_.cancel();
                   // The dialog's controls followed the restored settings before it closed.
                   const auto* text = dynamic_cast<Tess::XUL::TextBox*>(dialog->findElement(kText).get());
                   const auto* image = dynamic_cast<Tess::XUL::Image*>(dialog->findElement(kImage).get());
                   const auto* list = dynamic_cast<Tess::XUL::ComboBox*>(dialog->findElement(kDensity).get());
                   cancelled = {Tess::toNarrow(text->text()).c_str(), image->source().c_str(),
                                list->listData()->selectedIndex()};
               }});
    EXPECT_EQ(opened.text, "before");
    EXPECT_EQ(opened.picture, "chrome://latentimagemarkpack/content/bitmaps/lip102.bmp");
    EXPECT_EQ(opened.index, 0);
    EXPECT_EQ(changed.text, "after");
    EXPECT_EQ(changed.picture, "chrome://latentimagemarkpack/content/bitmaps/lip12.bmp");
    EXPECT_EQ(changed.index, 1);
    EXPECT_EQ(cancelled.text, "before");
    EXPECT_EQ(cancelled.picture, "chrome://latentimagemarkpack/content/bitmaps/lip102.bmp");
    EXPECT_EQ(cancelled.index, 0);
    EXPECT_EQ(page_.setting("EnhancedLIPDensity"), "Thin");
    EXPECT_EQ(page_.setting("EnhancedLIPTrackingData"), "before");
    // Cancelling must not fill in a serial number either.
    EXPECT_EQ(page_.setting("MFPSerialNo"), "");
}

TEST_F(LIMDialogTest, ResetRestoresDensityAndTextButLeavesEnhancedLipAlone)
{
    // Density and text start away from the values that reset gives, so a reset that did nothing
    // would be noticed.
    page_.host->commit(Tess::State::Transition("EnhancedLIP", Tess::Value("On"))
                           .set("EnhancedLIPDensity", Tess::Value("Thick"))
                           .set("EnhancedLIPTrackingData", Tess::Value("typed")),
                       0, true);
    std::string text, shown;
    runDialog({[&] {
                   page_.click("but_LIPEnhancedResDef");
                   // Read before accept, to show that the button alone updates the controls.
                   text = boxText();
                   shown = picture();
               },
               [&] { page_.accept(); }});
    EXPECT_EQ(page_.setting("EnhancedLIP"), "On");
    EXPECT_EQ(page_.setting("EnhancedLIPDensity"), "Thin");
    EXPECT_EQ(page_.setting("EnhancedLIPTrackingData"), "");
    EXPECT_EQ(text, "");
    EXPECT_EQ(shown, "chrome://latentimagemarkpack/content/bitmaps/lip102.bmp");
}

TEST_F(LIMDialogTest, HelpShowsTheTopicOfThePluginConfiguration)
{
    // Help must leave the dialog open, since the second step still has to cancel it.
    runDialog({[&] { page_.act(Tess::UserAction::Kind::Help); }, [&] { page_.cancel(); }});
    // An assertion that stops the test, because the next lines index the first record.
    ASSERT_EQ(page_.host->helpShown().size(), 1u);
    EXPECT_EQ(page_.host->helpShown()[0].first, u"lim.chm");
    EXPECT_EQ(page_.host->helpShown()[0].second, u"LIPEnhanced");
}

TEST_F(LIMDialogTest, TheVersionDialogOpensOverTheDialogAndCloses)
{
    std::string inner, label, back;
    // The click opens a second modal dialog, which takes the next queued step. The second step
    // therefore runs in the version dialog and its accept closes only that one, while the third
    // runs back in the outer dialog.
    runDialog({[&] { page_.click("but_VerInf"); },
               [&] {
                   inner = page_.host->focusWindow()->id().c_str();
                   label = Tess::toNarrow(page_.element("LIPVersion_lblVersion").label()).c_str();
                   page_.accept();
               },
               [&] {
                   back = page_.host->focusWindow()->id().c_str();
                   page_.accept();
               }});
    EXPECT_EQ(inner, "LIPVersionDialog");
    // rfind with position 0 tests for a prefix, so the version number itself is left open.
    EXPECT_EQ(label.rfind("Version ", 0), 0u) << label;
    EXPECT_EQ(back, "LIPEnhancedDialog");
    EXPECT_EQ(page_.host->focusWindow(), page_.host->mainWindow());
}

TEST_F(LIMDialogTest, ClosingWithoutAcceptOrCancelKeepsTheValuesAndStoresNoSerialNumber)
{
    runDialog({[&] { page_.selectIndex(kDensity, 1); }});  // then the steps run out: the close box
    // Index 1 is "Thick". The choice reaches the settings as it is made, so it survives a close
    // without accept.
    EXPECT_EQ(page_.setting("EnhancedLIPDensity"), "Thick");
    // The device was not asked for anything on this way out.
    EXPECT_EQ(page_.host->device()->queries(), 0);
}

TEST_F(LIMDialogTest, NoSlotTargetsTheDialogOnceItIsGone)
{
    auto& densityChanged = page_.host->settingChanged("EnhancedLIPDensity");
    // The signal may already have other slots, so the test compares with this count and not with
    // zero.
    const std::size_t before = densityChanged.slotCount();
    std::size_t during = 0;
    runDialog({[&] {
        during = densityChanged.slotCount();
        page_.accept();
    }});
    // The open dialog adds exactly one slot to this signal, and closing it must take that slot
    // away again.
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(densityChanged.slotCount(), before);
    // A later change reaches nothing of the dialog (AddressSanitizer would see it).
    page_.host->commit(Tess::State::Transition("EnhancedLIPDensity", Tess::Value("Thick")), 0, true);
}

} // namespace

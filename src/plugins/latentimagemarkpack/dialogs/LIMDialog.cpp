/*
 * Runs a modal dialog whose edits go straight to the job settings. The constructor does the whole
 * session: it opens the window, notes the opening values, connects the handlers, fills the
 * controls and then blocks in runModal. Handlers for the controls commit through the host, and
 * onSettingChanged carries reported setting changes back into the controls. Because edits are
 * already stored by the time a button is pressed, OK merely sets a flag, while Cancel commits the
 * noted values again.
 */
#include "plugins/latentimagemarkpack/dialogs/LIMDialog.h"

#include "plugins/latentimagemarkpack/dialogs/TrackingTextLimit.h"
#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"

namespace Tess::XUL {
namespace {

constexpr char kDialogLocation[] = "chrome://latentimagemarkpack/content/dlg_lipenhanced.xul";
constexpr char kVersionDialogLocation[] = "chrome://latentimagemarkpack/content/dlg_lipverInfo.xul";
constexpr char kThickPicture[] = "chrome://latentimagemarkpack/content/bitmaps/lip12.bmp";
constexpr char kThinPicture[] = "chrome://latentimagemarkpack/content/bitmaps/lip102.bmp";

// Element ids of the dialog.
constexpr char kDensityListId[] = "LIPEnhanced_lstDensityTintBlock";
constexpr char kDensityImageId[] = "LIPEnhanced_DTBImage";
constexpr char kTrackingTextId[] = "LIPEnhanced_txtSuppTrackInfo";
constexpr char kResetButtonId[] = "but_LIPEnhancedResDef";
constexpr char kVersionButtonId[] = "but_VerInf";

// The density list's entries: Thin at index 0, Thick at index 1.
constexpr int kThinIndex = 0;
constexpr int kThickIndex = 1;

constexpr char kHelpFileKey[] = "helpfile";
constexpr char kHelpTopicKey[] = "helpid";

} // namespace

LIMDialog::LIMDialog(UIHost& host, const Settings& configuration) : host_(&host), configuration_(&configuration)
{
    const SmartPtr<JobSettings> settings = host_->settings();
    dialog_ = host_->openChildDialog(kDialogLocation, host_->mainWindow());
    // Without a window nothing is connected or run, and accepted() stays false, just as after
    // Cancel.
    if (!dialog_)
        return;

    // Taken before any handler is connected, so no edit made in the dialog can reach the values
    // that Cancel puts back.
    saved_.set(kEnhancedLipTrackingData, settings->lookup(kEnhancedLipTrackingData));
    saved_.set(kEnhancedLipDensity, settings->lookup(kEnhancedLipDensity));

    if (auto* panel = dynamic_cast<SubDialog*>(dialog_->panel())) {
        panel->accepted().connect(this, &LIMDialog::onAccepted);
        panel->cancelled().connect(this, &LIMDialog::onCancelled);
        panel->helpRequested().connect(this, &LIMDialog::onHelp);
    }

    resetButton_ = dialog_->findControl<Button>(kResetButtonId);
    if (resetButton_)
        resetButton_->clicked().connect(this, &LIMDialog::onResetClicked);
    versionButton_ = dialog_->findControl<Button>(kVersionButtonId);
    if (versionButton_)
        versionButton_->clicked().connect(this, &LIMDialog::onVersionClicked);

    densityList_ = dialog_->findControl<ComboBox>(kDensityListId);
    if (densityList_)
        densityList_->selectionChanged().connect(this, &LIMDialog::onDensitySelected);
    showDensity(settings->lookup(kEnhancedLipDensity));

    if (const SmartPtr<TextBox> text = dialog_->findControl<TextBox>(kTrackingTextId)) {
        // The text is filled in before the two handlers are connected, so showing the stored value
        // does not count as an edit and commits nothing.
        text->setText(settings->lookup(kEnhancedLipTrackingData).toWide());
        text->textChanging().connect(this, &LIMDialog::onTrackingTextChanged);
        text->textChanged().connect(this, &LIMDialog::onTrackingTextChanged);
    }

    for (const char* key : {kEnhancedLip, kEnhancedLipTrackingData, kEnhancedLipDensity})
        host_->settingChanged(key).connect(this, &LIMDialog::onSettingChanged);

    // Has to stay last: the handlers must be in place before the user can act, and code after it
    // would wait until the dialog has closed.
    host_->runModal(*dialog_);
}

// Released in reverse order: saved values, density list, version and reset
// buttons, dialog; then the SignalTarget base ends every connection made here.
LIMDialog::~LIMDialog() = default;

void LIMDialog::showDensity(const Value& density)
{
    const SmartPtr<Image> image = dialog_->findControl<Image>(kDensityImageId);
    const SmartPtr<ComboBox> list = dialog_->findControl<ComboBox>(kDensityListId);
    if (!image || !list)
        return;
    const char* picture = nullptr;
    int index = -1;
    if (density == Value(kDensityThick)) {
        picture = kThickPicture;
        index = kThickIndex;
    } else if (density == Value(kDensityThin)) {
        picture = kThinPicture;
        index = kThinIndex;
    } else {
        return;
    }
    // The picture is loaded before either control is touched, so if loadResource throws, the old
    // picture and the old selection both remain.
    image->setPicture(picture, host_->uiServices().loadResource(picture));
    list->listData()->select(index);
}

void LIMDialog::onAccepted(SubDialogEventArg)
{
    accepted_ = true;
}

void LIMDialog::onCancelled(SubDialogEventArg)
{
    host_->commit(saved_, 0, true);
}

void LIMDialog::onHelp(SubDialogEventArg)
{
    host_->showHelp(configuration_->lookup(kHelpFileKey).toWide(), configuration_->lookup(kHelpTopicKey).toWide());
}

void LIMDialog::onResetClicked(EventArg<Button>)
{
    // Touches no control itself; they follow through onSettingChanged. The saved values stay as
    // they were, so Cancel after a reset still returns to the opening values, not to the defaults.
    host_->resetToDefaults({kEnhancedLipDensity, kEnhancedLipTrackingData});
}

void LIMDialog::onVersionClicked(EventArg<Button>)
{
    // The main dialog is the parent, and this runs as a second modal loop inside the first;
    // `version` holds the window until that loop ends.
    if (const SmartPtr<Window> version = host_->openChildDialog(kVersionDialogLocation, dialog_.get()))
        host_->runModal(*version);
}

void LIMDialog::onDensitySelected(EventArg<ComboBox> event)
{
    // Without a selection the index is -1, which the cast turns into the largest std::size_t; a
    // null entry then ends the handler with no commit.
    const SmartPtr<ListEntry> entry = event.control()->listData()->entryAt(static_cast<std::size_t>(event.index()));
    if (!entry)
        return;
    // Stores the entry's value, not its label or index. That value has to equal kDensityThin or
    // kDensityThick for showDensity to recognise it later.
    host_->commit(State::Transition(kEnhancedLipDensity, Value(std::u16string_view(entry->value()))), 0, true);
}

void LIMDialog::onTrackingTextChanged(SmartPtr<TextChangeEventArg> change)
{
    // Works on a copy, which is written back only if it was shortened, but committed either way.
    // With the limit of 32, a text of 31 one-byte characters and one two-byte character measures
    // 33, so the last character goes and 31 bytes remain.
    WString text = change->text();
    if (LimitToAnsiBytes(text, kMaxTrackingTextBytes))
        change->setText(text);
    host_->commit(State::Transition(kEnhancedLipTrackingData, Value(std::u16string_view(text))), 0, true);
}

void LIMDialog::onSettingChanged(const ModelSelectionChange& change)
{
    if (!dialog_)
        return;
    if (change.key == kEnhancedLipTrackingData) {
        if (const SmartPtr<TextBox> text = dialog_->findControl<TextBox>(kTrackingTextId))
            text->setText(host_->settings()->lookup(kEnhancedLipTrackingData).toWide());
    } else if (change.key == kEnhancedLipDensity) {
        // Uses the value carried by the change, whereas the tracking text above is read afresh
        // from the settings.
        showDensity(change.value);
    }
}

} // namespace Tess::XUL

// The plug-in on the driver's pattern page: the page build, the visible
// panel and the handlers of the page's controls and settings.
#include "plugins/latentimagemarkpack/dialogs/LIMDialog.h"
#include "plugins/latentimagemarkpack/plugin/LatentImageMarkPackPlugin.h"
#include "plugins/latentimagemarkpack/plugin/PatternListFile.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"
#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"

namespace Tess::XUL {
namespace {

// Element ids of the pattern page.
constexpr char kPatternListId[] = "LipPatternList";
constexpr char kAddButtonId[] = "LipAddPattern";
constexpr char kEditButtonId[] = "LipEditPattern";
constexpr char kRemoveButtonId[] = "LipRemovePattern";
constexpr char kOverlayCheckBoxId[] = "LipOverlayPattern";
constexpr char kResetAllButtonId[] = "but_ResAllDef";

// LipMaxProfile is always this.
constexpr std::int32_t kMaxProfile = 21;

// Enables or disables the controls the page holds; absent ones are skipped.
template <class... Controls>
void setControlsEnabled(bool enabled, const SmartPtr<Controls>&... controls)
{
    // The casts bring buttons and check boxes to one pointer type so that a single list can hold
    // them; an empty SmartPtr becomes a null entry.
    for (Visible* control : {static_cast<Visible*>(controls.get())...}) {
        if (control != nullptr)
            control->setEnabled(enabled);
    }
}

} // namespace

// Builds the page in dependent steps: find the effect plug-in, make sure of the pattern list file,
// look up the controls, connect the setting handlers and add the Enhanced entry. An early return
// leaves the page without handlers from this plug-in.
void LatentImageMarkPackPlugin::onGuiReady(SmartPtr<GUI>)
{
    UIHost* host = uiHost();
    if (host == nullptr || !gui_)
        return;

    // The page belongs to the effect plug-in; without it there is nothing to extend.
    for (const Host::LoadedPlugin& loaded : host->loadedPlugins()) {
        if (loaded.plugin->name() == kEffectPluginName) {
            // A plug-in with the right name but another type leaves effectPlugin_ unset, and the
            // page build then stops below.
            if (auto* effect = dynamic_cast<EffectPlugin*>(loaded.plugin.get()))
                effectPlugin_ = SmartPtr<EffectPlugin>(effect);
        }
    }
    if (!effectPlugin_)
        return;

    // Comes before the first connect, so an exception raised here leaves no handler of this method
    // connected.
    EnsurePatternListFile(host->uiServices(), host->configuration());

    if (TabPanel* panel = gui_->panel())
        panel->becameVisible().connect(this, &LatentImageMarkPackPlugin::onPanelVisible);

    patternList_ = gui_->findControl<ComboBox>(kPatternListId);
    addButton_ = gui_->findControl<Button>(kAddButtonId);
    editButton_ = gui_->findControl<Button>(kEditButtonId);
    removeButton_ = gui_->findControl<Button>(kRemoveButtonId);
    overlayCheckBox_ = gui_->findControl<CheckBox>(kOverlayCheckBoxId);

    host->settingChanged(kLipSelectedPattern).connect(this, &LatentImageMarkPackPlugin::onSelectedPatternChanged);
    host->settingChanged(kLipOn).connect(this, &LatentImageMarkPackPlugin::onLipOnChanged);

    if (const SmartPtr<Button> resetAll = gui_->findControl<Button>(kResetAllButtonId))
        resetAll->clicked().connect(this, &LatentImageMarkPackPlugin::onResetAllClicked);

    // Needs patternList_ from the lookups above; without the list it does nothing.
    appendEnhancedEntry();
}

void LatentImageMarkPackPlugin::onPanelVisible(EventArg<Visible>)
{
    UIHost* host = uiHost();
    if (host == nullptr || !gui_)
        return;
    if (!panelHandlersConnected_) {
        panelHandlersConnected_ = true;
        if (addButton_)
            addButton_->clicked().connect(this, &LatentImageMarkPackPlugin::onAddClicked);
        if (editButton_)
            editButton_->clicked().connect(this, &LatentImageMarkPackPlugin::onEditClicked);
        if (patternList_)
            patternList_->selectionChanged().connect(this, &LatentImageMarkPackPlugin::onPatternSelected);
        if (TabPanel* panel = gui_->panel())
            panel->preAccepting().connect(this, &LatentImageMarkPackPlugin::onPreAccept);
    }
    // Stands outside the guard, so the value is committed each time the panel becomes visible, not
    // just the first time.
    commit(State::Transition(kLipMaxProfile, Value(kMaxProfile)));
}

void LatentImageMarkPackPlugin::onLipOnChanged(const ModelSelectionChange& change)
{
    // Searches again in case the page build did not find the list.
    if (!patternList_ && gui_)
        patternList_ = gui_->findControl<ComboBox>(kPatternListId);
    if (!patternList_ || !isEnhancedSelected())
        return;
    // While Enhanced is selected, Add and Remove stay disabled in both branches; only Edit and the
    // overlay check box follow LipOn.
    if (change.value == Value(kLipOnValue)) {
        setControlsEnabled(true, editButton_, overlayCheckBox_);
        setControlsEnabled(false, addButton_, removeButton_);
    } else {
        setControlsEnabled(false, editButton_, removeButton_, addButton_);
        if (overlayCheckBox_) {
            // Unchecks the box as well as disabling it, so a later overlay commit stores "False"
            // instead of an old tick.
            overlayCheckBox_->clear();
            overlayCheckBox_->disable();
        }
    }
}

void LatentImageMarkPackPlugin::onSelectedPatternChanged(const ModelSelectionChange& change)
{
    // Changes to another pattern leave here without an exception, so their other handlers still
    // run.
    if (change.value != Value(std::u16string_view(u"LIPENHANCED")))
        return;
    if (!gui_)
        return;
    patternList_ = gui_->findControl<ComboBox>(kPatternListId);
    if (!patternList_)
        return;
    const WString value = change.value.toWide();
    // KeyError means the list does not hold the Enhanced entry at this point; it is appended and
    // the selection is tried once more.
    try {
        patternList_->listData()->selectByValue(value);
    } catch (const KeyError&) {
        appendEnhancedEntry();
        patternList_->listData()->selectByValue(value);
    }
    setEnhancedControls();
    // Thrown last, because it ends this handler: the list selection and the control states must be
    // in place by then.
    throw SuppressSignal();
}

void LatentImageMarkPackPlugin::onResetAllClicked(EventArg<Button>)
{
    // Only the three enhanced keys are reset here. gui_ is set whenever this slot runs, since
    // onGuiReady connects it after testing gui_.
    uiHost()->resetToDefaults({kEnhancedLip, kEnhancedLipDensity, kEnhancedLipTrackingData});
    if (const SmartPtr<Button> edit = gui_->findControl<Button>(kEditButtonId))
        edit->disable();
}

void LatentImageMarkPackPlugin::onAddClicked(EventArg<Button>)
{
    if (!patternList_)
        return;
    ListData& list = *patternList_->listData();
    const SmartPtr<ListEntry> selected = list.selectedEntry();
    // The selection is remembered by value and not by index, because moving the Enhanced entry
    // shifts the entries behind it.
    const WString remembered = selected ? selected->value() : WString();
    // Moves the Enhanced entry to the end: from A, Enhanced, B the entry at index 1 is removed and
    // a new one appended, giving A, B, Enhanced. At index 2 the new entry is met and replaced in
    // the same place. Each removal is paired with one append, so the count stays at 3 and the loop
    // ends.
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (list.entryAt(i)->value() == kEnhancedPatternWide) {
            list.removeAt(i);
            appendEnhancedEntry();
        }
    }
    try {
        list.selectByValue(remembered);
    } catch (const KeyError&) {
        // Nothing was selected before: nothing to select again.
    }
}

void LatentImageMarkPackPlugin::onEditClicked(EventArg<Button>)
{
    if (!isEnhancedSelected())
        return;
    bool accepted = false;
    {
        // The inner block ends the dialog before the serial number is committed; only the accepted
        // flag outlives it.
        const LIMDialog dialog(*uiHost(), configuration());
        accepted = dialog.accepted();
    }
    if (accepted)
        commitDeviceSerialNumber();
    // The generic pattern editor must not handle this click, accepted or not.
    throw SuppressSignal();
}

void LatentImageMarkPackPlugin::onPatternSelected(EventArg<ComboBox> event)
{
    ListData& list = *event.control()->listData();
    const SmartPtr<ListEntry> entry = list.entryAt(static_cast<std::size_t>(event.index()));
    if (entry && entry->value() == kEnhancedPatternWide) {
        // Both calls must precede the throw, which leaves the handler and keeps the generic
        // handling from running for the Enhanced entry.
        commitEnhancedSelection();
        setEnhancedControls();
        throw SuppressSignal();
    }
    try {
        // Called only to learn whether the entry is there, so the result is dropped; an exception
        // is taken to mean that it is missing.
        list.findByValue(kEnhancedPatternWide);
    } catch (...) {
        appendEnhancedEntry();
    }
}

void LatentImageMarkPackPlugin::onPreAccept(SmartPtr<PreAcceptPanel>)
{
    // Commits the enhanced settings again before the panel is accepted: the first call writes the
    // pattern, its name and the overlay, the second writes density "0". With another pattern
    // selected nothing is committed.
    if (isEnhancedSelected()) {
        commitEnhancedSelection();
        commitEnhancedOption(false, 0);
    }
}

} // namespace Tess::XUL

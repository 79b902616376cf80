// The Enhanced entry of the pattern list and the settings it stands for.
#include "plugins/latentimagemarkpack/plugin/LatentImageMarkPackPlugin.h"
#include "plugins/latentimagemarkpack/plugin/LocaliseText.h"
#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"

#include <string>

namespace Tess::XUL {
namespace {

constexpr char16_t kEnhancedLabelKey[] = u"$IDS_ST_ENHANCED;";
constexpr char kSerialNumberOid[] = "OID_LIPEnhancedMFPSerialNo";

} // namespace

bool LatentImageMarkPackPlugin::isEnhancedSelected() const
{
    if (!patternList_)
        return false;
    // The list may have no selected entry, hence the null test before the value is compared.
    const SmartPtr<ListEntry> selected = patternList_->listData()->selectedEntry();
    return selected && selected->value() == kEnhancedPatternWide;
}

// Appends without looking for an Enhanced entry already in the list, so a caller that may meet one
// has to remove it or search first, as onAddClicked and onPatternSelected do.
void LatentImageMarkPackPlugin::appendEnhancedEntry()
{
    if (!patternList_)
        return;
    SmartPtr<ListEntry> entry(new ListEntry());
    entry->setLabel(localiseText(*this, kEnhancedLabelKey));
    entry->setValue(WString(kEnhancedPatternWide));
    patternList_->listData()->append(entry);
}

void LatentImageMarkPackPlugin::commitEnhancedSelection()
{
    if (!isEnhancedSelected())
        return;
    // The pattern and its localised display name go into one transition, so they are committed
    // together.
    commit(State::Transition(kLipSelectedPattern, Value(kEnhancedPattern))
               .set(kLipSelectedPatternName, Value(std::u16string_view(localiseText(*this, kEnhancedLabelKey)))));
    // With `overlay` true the density argument is ignored; the 0 is only a filler.
    commitEnhancedOption(true, 0);
}

// Writes one setting per call: true stores the check box state under kLipOverlay, false stores
// `density` as decimal text, so 0 becomes "0". Returns false, with nothing committed, unless the
// Enhanced entry is selected.
bool LatentImageMarkPackPlugin::commitEnhancedOption(bool overlay, int density)
{
    if (!isEnhancedSelected())
        return false;
    if (overlay) {
        // A page without the check box counts as unchecked and stores "False".
        const bool checked = overlayCheckBox_ && overlayCheckBox_->isChecked();
        commit(State::Transition(kLipOverlay, Value(std::u16string_view(checked ? u"True" : u"False"))));
    } else {
        commit(State::Transition(kEnhancedLipDensity, Value(std::to_string(density))));
    }
    return true;
}

void LatentImageMarkPackPlugin::setEnhancedControls()
{
    if (editButton_)
        editButton_->enable();
    if (overlayCheckBox_)
        overlayCheckBox_->enable();
    if (addButton_)
        addButton_->disable();
    if (removeButton_)
        removeButton_->disable();
}

bool LatentImageMarkPackPlugin::commitDeviceSerialNumber()
{
    if (!isEnhancedSelected())
        return false;
    const SmartPtr<Device> device = uiHost()->device();
    device->prepare();
    const WString serialNumber = device->query(kSerialNumberOid);
    commit(State::Transition(kMfpSerialNo, Value(std::u16string_view(serialNumber))));
    commitEnhancedOption(true, 0);
    return true;
}

} // namespace Tess::XUL

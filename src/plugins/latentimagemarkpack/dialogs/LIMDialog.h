#pragma once

#include "platform/settings/SettingsStore.h"
#include "platform/core/Signal.h"
#include "platform/settings/Transition.h"
#include "platform/devlink/UIHost.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "platform/xul/Panels.h"
#include "platform/xul/Window.h"

namespace Tess::XUL {

// The enhanced-mode dialog: the density of the tint block ("Thin" or "Thick",
// with a sample picture) and a supplementary tracking text of at most 32
// bytes in the ANSI code page. Every change is committed to the job settings
// at once; Cancel puts back the values current at opening. Constructing the
// object opens the dialog and runs it modally; it returns when the user has
// closed it, and accepted() then tells how. Used on the UI thread only.
class LIMDialog : public SignalTarget {
public:
    // `host` and `configuration` (help file and topic) outlive the dialog.
    LIMDialog(UIHost& host, const Settings& configuration);
    ~LIMDialog() override;

    bool accepted() const noexcept { return accepted_; }

private:
    void onAccepted(SubDialogEventArg event);
    void onCancelled(SubDialogEventArg event);
    void onHelp(SubDialogEventArg event);
    void onResetClicked(EventArg<Button> event);
    void onVersionClicked(EventArg<Button> event);
    void onDensitySelected(EventArg<ComboBox> event);
    void onTrackingTextChanged(SmartPtr<TextChangeEventArg> change);
    void onSettingChanged(const ModelSelectionChange& change);

    // Shows the density: the list's index and the sample picture; another
    // value leaves both as they are.
    void showDensity(const Value& density);

    UIHost* host_;
    const Settings* configuration_;
    SmartPtr<Window> dialog_;
    SmartPtr<Button> resetButton_;
    SmartPtr<Button> versionButton_;
    SmartPtr<ComboBox> densityList_;
    bool accepted_ = false;
    State::Transition saved_;  // tracking text and density at opening
};

} // namespace Tess::XUL

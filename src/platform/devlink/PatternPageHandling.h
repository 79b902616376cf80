#pragma once

#include "platform/core/Signal.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "platform/xul/GUI.h"

namespace Tess {

class UIHost;

// The framework's own handling of the pattern page, which a plug-in may
// extend: the on/off box "LipOnOff" bound to the setting "LipOn" ("On" or
// "Off"), the pattern list "LipPatternList" (list data "LipSettings") whose
// ordinary selection commits "LipSelectedPattern" and "LipSelectedPatternName"
// and enables Add, Edit and Remove, and the generic Add (a new ordinary entry
// before the end of the list), Edit (the generic pattern editor, which the
// host records) and Remove (the selected entry). Its slots are connected
// after the plug-ins', so a plug-in's SuppressSignal stops them. Elements the
// page lacks are skipped.
class DEVLINK_API PatternPageHandling : public SignalTarget {
public:
    PatternPageHandling(UIHost& host, XUL::GUI& gui);
    ~PatternPageHandling() override;

private:
    void onLipOnToggled(XUL::EventArg<XUL::CheckBox> event);
    void onLipOnChanged(const struct ModelSelectionChange& change);
    void onPatternSelected(XUL::EventArg<XUL::ComboBox> event);
    void onAddClicked(XUL::EventArg<XUL::Button> event);
    void onEditClicked(XUL::EventArg<XUL::Button> event);
    void onRemoveClicked(XUL::EventArg<XUL::Button> event);
    void enableEditing();

    UIHost& host_;
    SmartPtr<XUL::CheckBox> onOff_;
    SmartPtr<XUL::ComboBox> list_;
    SmartPtr<XUL::Button> add_;
    SmartPtr<XUL::Button> edit_;
    SmartPtr<XUL::Button> remove_;
    int added_ = 0;
};

} // namespace Tess

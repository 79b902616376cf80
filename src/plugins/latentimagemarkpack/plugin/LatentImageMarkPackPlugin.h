#pragma once

#include "platform/io/Dom.h"
#include "platform/host/Host.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsMap.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "platform/xul/EffectPlugin.h"
#include "platform/xul/GUI.h"
#include "platform/devlink/PTPlugin.h"
#include "platform/devlink/UIHost.h"
#include "platform/devlink/UIPlugin.h"

namespace Tess::XUL {

// The plug-in "latentimagemarkpack": a UI plug-in that decides at start-up
// whether the feature is offered and extends the pattern page, and a
// PrintTicket plug-in that carries the enhanced settings in the job's ticket.
// One object with one reference count whichever interface holds it. Called on
// the host's UI thread only.
class LatentImageMarkPackPlugin : public UIPlugin, public PTPlugin {
public:
    // `host` outlives the plug-in; `context` is kept by the UIPlugin part.
    LatentImageMarkPackPlugin(Host* host, const String& name, Settings configuration, SmartPtr<RefCount> context);
    ~LatentImageMarkPackPlugin() override;

    // The start-up decision: may enable the companion plug-in "lip", disables
    // this plug-in on printers without the feature, and writes the printer's
    // plug-in list when it changed. Does nothing when disabled or when the
    // host is not a UI host.
    void onLoaded() override;
    void onUnloading() override;
    // In the document-properties UI keeps the GUI document and connects the
    // page build to its GUI signal; in any other UI mode does nothing.
    void attachGui(SmartPtr<GUI> gui) override;

    // The schema chrome://latentimagemarkpack/content/schema_lim.xml.
    SmartPtr<PrintTicketSchema> getSchema() override;
    // A "PrintTicket" element; filled through the schema only when the
    // enhanced pattern is selected, after LipOn, LipOverlay and
    // LipSelectedPattern were copied to their Lim keys in `settings`.
    SmartPtr<Dom::Node> toPrintTicket(SettingsMap& settings, int scope) override;
    // Reads the settings through the schema, and copies the Lim keys to the
    // Lip keys, once for each enhanced option under the enhanced feature of
    // the ticket; a ticket without them leaves `settings` untouched.
    void fromPrintTicket(SmartPtr<Dom::Node> ticket, SettingsMap& settings) override;

private:
    // Page handlers, connected as slots with this plug-in as target.
    void onGuiReady(SmartPtr<GUI> gui);
    void onPanelVisible(EventArg<Visible> event);
    void onLipOnChanged(const ModelSelectionChange& change);
    void onSelectedPatternChanged(const ModelSelectionChange& change);
    void onResetAllClicked(EventArg<Button> event);
    void onAddClicked(EventArg<Button> event);
    void onEditClicked(EventArg<Button> event);
    void onPatternSelected(EventArg<ComboBox> event);
    void onPreAccept(SmartPtr<PreAcceptPanel> panel);

    // The Enhanced entry of the pattern list and the settings behind it.
    bool isEnhancedSelected() const;
    void appendEnhancedEntry();
    void commitEnhancedSelection();
    bool commitEnhancedOption(bool overlay, int density);
    void setEnhancedControls();
    bool commitDeviceSerialNumber();

    UIHost* uiHost() const;
    void commit(const State::Transition& transition);

    // Released in reverse order: effect plug-in first, pattern list last.
    SmartPtr<ComboBox> patternList_;        // "LipPatternList"
    SmartPtr<Button> addButton_;            // "LipAddPattern"
    SmartPtr<Button> editButton_;           // "LipEditPattern"
    SmartPtr<Button> removeButton_;         // "LipRemovePattern"
    SmartPtr<CheckBox> overlayCheckBox_;    // "LipOverlayPattern"
    SmartPtr<GUI> gui_;                     // the GUI document given to attachGui
    SmartPtr<EffectPlugin> effectPlugin_;   // the loaded "effect" plug-in; gates the page build

    // The panel may report itself visible more than once; its handlers are
    // connected the first time only, so that no handler runs twice for one event.
    bool panelHandlersConnected_ = false;
};

} // namespace Tess::XUL

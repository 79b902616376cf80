#pragma once

#include "platform/core/Export.h"
#include "platform/core/RefCount.h"
#include "platform/xul/Visible.h"

namespace Tess::XUL {

class TabPanel;
class SubDialog;

// The argument of a page's pre-accept signal: the page about to be accepted.
class TESS_API PreAcceptPanel : public RefCount {
public:
    explicit PreAcceptPanel(TabPanel* panel) noexcept : panel_(panel) {}
    ~PreAcceptPanel() override;
    TabPanel* panel() const noexcept { return panel_; }

private:
    TabPanel* panel_;
};

// The panel of a property page: signals when it becomes visible and before
// the page's settings are accepted.
class TESS_API TabPanel : public Visible {
public:
    explicit TabPanel(String id) : Visible(ElementKind::TabPanel, std::move(id)) {}
    ~TabPanel() override;

    // The panel is shown: the visible signal fires.
    void show();
    // The page is accepted: the pre-accept signal fires.
    void preAccept();
    Signal<EventArg<Visible>>& becameVisible() noexcept { return visible_; }
    Signal<SmartPtr<PreAcceptPanel>>& preAccepting() noexcept { return preAccept_; }

private:
    Signal<EventArg<Visible>> visible_;
    Signal<SmartPtr<PreAcceptPanel>> preAccept_;
};

// The argument of a sub-dialog's accepted, cancelled and help signals.
class SubDialogEventArg {
public:
    explicit SubDialogEventArg(SmartPtr<SubDialog> dialog) : dialog_(std::move(dialog)) {}
    SubDialog* dialog() const noexcept { return dialog_.get(); }

private:
    SmartPtr<SubDialog> dialog_;
};

// The panel of a dialog: signals its OK, Cancel and Help buttons.
class TESS_API SubDialog : public Visible {
public:
    explicit SubDialog(String id) : Visible(ElementKind::SubDialog, std::move(id)) {}
    ~SubDialog() override;

    Signal<SubDialogEventArg>& accepted() noexcept { return accepted_; }
    Signal<SubDialogEventArg>& cancelled() noexcept { return cancelled_; }
    Signal<SubDialogEventArg>& helpRequested() noexcept { return help_; }

private:
    Signal<SubDialogEventArg> accepted_;
    Signal<SubDialogEventArg> cancelled_;
    Signal<SubDialogEventArg> help_;
};

} // namespace Tess::XUL

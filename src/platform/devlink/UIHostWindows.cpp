// The UI host's windows: the document-properties page, child dialogs, the
// modal run and help.
#include "platform/devlink/UIHost.h"

#include "platform/core/Exception.h"
#include "platform/devlink/PatternPageHandling.h"

namespace Tess {

// The new page is loaded before the old UI is released, so a load that throws leaves the previous
// GUI and its page handling in place.
SmartPtr<XUL::GUI> UIHost::showDocumentProperties(std::string_view pageLocation)
{
    SmartPtr<XUL::Window> page = XUL::Window::load(uiServices(), pageLocation);
    releaseUI();
    gui_ = SmartPtr<XUL::GUI>(new XUL::GUI(page));
    page->open();
    // The index and the plug-in's own reference stay valid if attachGui adds a plug-in and the
    // list reallocates; an added one is attached too.
    for (std::size_t i = 0; i < loadedPlugins().size(); ++i) {
        const SmartPtr<IPlugin> plugin = loadedPlugins()[i].plugin;
        plugin->attachGui(gui_);
    }
    gui_->ready();
    if (XUL::TabPanel* panel = gui_->panel())
        panel->show();
    pageHandling_ = std::make_unique<PatternPageHandling>(*this, *gui_);
    return gui_;
}

void UIHost::releaseUI() noexcept
{
    // The page handling was built on a reference to the GUI, so it goes first.
    pageHandling_.reset();
    gui_ = SmartPtr<XUL::GUI>();
}

XUL::Window* UIHost::focusWindow() const noexcept
{
    // With nested dialogs the last one pushed has the focus; the main window counts only when no
    // modal run is active.
    if (!modalWindows_.empty())
        return modalWindows_.back();
    XUL::Window* main = mainWindow();
    return main != nullptr && main->isOpen() ? main : nullptr;
}

SmartPtr<XUL::Window> UIHost::openChildDialog(std::string_view location, XUL::Window*)
{
    try {
        return XUL::Window::load(uiServices(), location);
    } catch (const Exception&) {
        return SmartPtr<XUL::Window>();
    }
}

void UIHost::runModal(XUL::Window& dialog)
{
    const SmartPtr<XUL::Window> held(&dialog);
    dialog.open();
    modalWindows_.push_back(&dialog);
    // The destructor also pops when the pump throws, so focusWindow never keeps a dialog whose run
    // has ended.
    struct Leave {
        Vector<XUL::Window*>& windows;
        ~Leave() { windows.pop_back(); }
    } leave{modalWindows_};
    while (dialog.isOpen()) {
        // Without a pump, or once it returns false, nothing more can end the dialog, so it is
        // closed here.
        if (!modalPump_ || !modalPump_())
            dialog.close();
    }
}

void UIHost::showHelp(std::u16string_view file, std::u16string_view topic)
{
    helpShown_.emplace_back(WString(file), WString(topic));
    if (helpViewer_)
        helpViewer_(file, topic);
}

} // namespace Tess

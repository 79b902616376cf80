#pragma once

#include "platform/devlink/UIHost.h"
#include "xulwidgets/WindowFace.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QMessageBox;

namespace XulWidgets {

// The host's windows shown with real widgets. Attached to a UI host, it gives
// every window and dialog the host opens its WindowFace: the document-properties
// page as the main window, each dialog run as a real modal dialog (the host's
// modal run is QDialog::exec), and help requests in a message box naming the
// help file and topic. Needs a QApplication; the host's own state stays the
// engine's, the widgets follow it.
class FrontEnd {
public:
    explicit FrontEnd(Tess::UIHost& host);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // The face of a window, made on first use.
    WindowFace& faceOf(Tess::XUL::Window& window);
    // The face of the host's focus window; null when no window is open.
    WindowFace* focusFace();

    // Shows the main window (the page the host shows).
    void showMainWindow();

    // A scripted run: inside each dialog's modal run the script's next lines
    // are carried out (`nextLine` does one and returns false at the end of the
    // script); a dialog still open at the end is closed by the host as by its
    // close box. Without a script a dialog runs until a person closes it.
    void setScript(std::function<bool()> nextLine) { nextLine_ = std::move(nextLine); }

    // The help message box while it is shown; null otherwise.
    QMessageBox* helpBox() const;

private:
    bool RunModal();
    void ShowHelp(std::u16string_view file, std::u16string_view topic);

    Tess::UIHost& host_;
    std::map<Tess::XUL::Window*, std::unique_ptr<WindowFace>> faces_;
    std::function<bool()> nextLine_;
    QPointer<QMessageBox> helpBox_;  // a child of the window that asked
};

} // namespace XulWidgets

#pragma once

#include "platform/core/FrameAllocator.h"
#include "platform/xul/Window.h"
#include "xulwidgets/ElementFace.h"

#include <memory>
#include <string_view>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace XulWidgets {

// A XUL window or dialog shown with real widgets: the page as a window of its
// own (the page's panel under a tab, with OK and Cancel below), a dialog as a
// QDialog (its panel, with OK, Cancel and Help). Every element of the tree
// gets its face; containers lay their children out as a column, a row or a
// titled group. The frame buttons are the window's accept, cancel and help;
// the close box (or Escape in a dialog) closes the window as its close box
// does. When the window closes, its widget goes out of sight.
class WindowFace {
public:
    explicit WindowFace(Tess::XUL::Window& window);
    ~WindowFace();
    WindowFace(const WindowFace&) = delete;
    WindowFace& operator=(const WindowFace&) = delete;

    Tess::XUL::Window& window() const noexcept { return *window_; }
    QWidget* widget() const noexcept { return widget_; }
    bool isDialog() const noexcept { return window_->isDialog(); }

    // The face of the element of that id; null when the window has none.
    ElementFace* faceOf(std::string_view id) const;

    QPushButton* okButton() const noexcept { return ok_; }
    QPushButton* cancelButton() const noexcept { return cancel_; }
    QPushButton* helpButton() const noexcept { return help_; }  // null for a page

    // Runs a dialog's face modally until the window closes (QDialog::exec).
    void runModal();

private:
    QWidget* Build(Tess::XUL::Visible& element);
    void AddFrameButtons();

    Tess::SmartPtr<Tess::XUL::Window> window_;
    QWidget* widget_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    std::vector<std::unique_ptr<ElementFace>> faces_;
};

} // namespace XulWidgets

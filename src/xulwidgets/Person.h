#pragma once

#include "platform/devlink/UserAction.h"

class QString;
class QWidget;

namespace XulWidgets {

class FrontEnd;

// Carries out a user action through the real widgets, as a person would: a
// click is a mouse press and release on the button, typing selects the box's
// text and enters the new one in one edit, as an input method or a paste
// does, a selection picks the entry in the
// combo box's open list and presses Enter, Check clicks the box when its mark
// differs, Accept, Cancel and Help press the frame's buttons, Close closes the
// window as its close box does. A help message box still up is dismissed
// first. Changes from outside the UI (settings, the device's answers) go to
// the host directly. Raises the engine's ActionError for what a person could
// not do (checked first: nothing is done then), and what the handlers raise.
class Person {
public:
    explicit Person(FrontEnd& frontEnd, Tess::UIHost& host) : frontEnd_(frontEnd), host_(host) {}

    void perform(const Tess::UserAction& action);

    // A mouse click in the middle of the widget.
    static void Click(QWidget* widget);
    // Typing: every character as a key press and release (a surrogate pair
    // is one character).
    static void Type(QWidget* widget, const QString& text);
    // Text committed at the cursor in one edit, as an input method commits it.
    static void Enter(QWidget* widget, const QString& text);

private:
    void DismissHelp();

    FrontEnd& frontEnd_;
    Tess::UIHost& host_;
};

} // namespace XulWidgets

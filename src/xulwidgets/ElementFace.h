#pragma once

#include "platform/core/Signal.h"
#include "platform/xul/Visible.h"

class QWidget;

namespace XulWidgets {

// One element of a XUL tree shown as one widget. The face follows the
// element: every change the element announces (enabled, checked, text,
// selection, list entries, picture, label) is put on the widget; what a person
// does to the widget goes to the element as its own event. The element is
// never changed by the face otherwise.
class ElementFace : public Tess::SignalTarget {
public:
    ElementFace(Tess::XUL::Visible& element, QWidget* widget);
    ~ElementFace() override;
    ElementFace(const ElementFace&) = delete;
    ElementFace& operator=(const ElementFace&) = delete;

    Tess::XUL::Visible& element() const noexcept { return *element_; }
    QWidget* widget() const noexcept { return widget_; }

    // Puts the element's whole state on the widget.
    void refresh();

protected:
    // The kind's own state (the enabled state is done here).
    virtual void refreshState() {}

private:
    void elementChanged(Tess::XUL::Visible* element);

    Tess::SmartPtr<Tess::XUL::Visible> element_;
    QWidget* widget_;
};

} // namespace XulWidgets

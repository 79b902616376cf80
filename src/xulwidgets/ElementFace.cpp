/*
 * Connects the element's change signal to refresh; derived constructors make the first refresh
 * themselves, since the base constructor cannot reach their refreshState.
 */
#include "xulwidgets/ElementFace.h"

#include <QWidget>

namespace XulWidgets {

ElementFace::ElementFace(Tess::XUL::Visible& element, QWidget* widget) : element_(&element), widget_(widget)
{
    element.changed().connect(this, &ElementFace::elementChanged);
}

ElementFace::~ElementFace() = default;

void ElementFace::refresh()
{
    widget_->setEnabled(element_->isEnabled());
    refreshState();
}

void ElementFace::elementChanged(Tess::XUL::Visible*)
{
    refresh();
}

} // namespace XulWidgets

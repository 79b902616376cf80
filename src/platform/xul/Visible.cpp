/*
 * Keeps an element's label, enabled state and place in the tree, and emits changed() from a setter
 * only when the value really differs.
 */
#include "platform/xul/Visible.h"

#include "platform/xul/Window.h"

namespace Tess::XUL {

Visible::~Visible() = default;
Box::~Box() = default;

void Visible::setLabel(WString label)
{
    if (label == label_)
        return;
    label_ = std::move(label);
    notifyChanged();
}

void Visible::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    notifyChanged();
}

Window* Visible::window() const noexcept
{
    const Visible* element = this;
    // Climbs to the topmost element; a tree whose root is not a Window gives null.
    while (element->parent_ != nullptr)
        element = element->parent_;
    return dynamic_cast<Window*>(const_cast<Visible*>(element));
}

void Visible::appendChild(SmartPtr<Visible> child)
{
    // Set first, because the next line moves `child` away.
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void Visible::notifyChanged()
{
    changed_.emit(this);
}

} // namespace Tess::XUL

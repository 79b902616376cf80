/*
 * Ties a drop-down to its list data, which calls back through a raw owner pointer.
 */
#include "platform/xul/ComboBox.h"

namespace Tess::XUL {

ComboBox::ComboBox(String id, String listKind)
    : Visible(ElementKind::ComboBox, std::move(id)), data_(new ListData(std::move(listKind)))
{
    data_->setOwner(this);
}

ComboBox::~ComboBox()
{
    // The list data can outlive this control through other references.
    data_->setOwner(nullptr);
}

void ComboBox::listChanged()
{
    notifyChanged();
}

void ComboBox::selectionMade(int index)
{
    // Held because a handler may drop the last other reference.
    const SmartPtr<ComboBox> self(this);
    notifyChanged();
    selectionChanged_.emit(EventArg<ComboBox>(self, index));
}

} // namespace Tess::XUL

/*
 * Implements the simple controls: each stores its new state, announces the change, and for a
 * person's action then fires its signal.
 */
#include "platform/xul/Controls.h"

namespace Tess::XUL {

Button::~Button() = default;
CheckBox::~CheckBox() = default;
TextChangeEventArg::~TextChangeEventArg() = default;
TextBox::~TextBox() = default;
Image::~Image() = default;
Label::~Label() = default;

void Button::click()
{
    if (!isEnabled())
        return;
    // Held for the delivery: a handler may drop the last other reference.
    const SmartPtr<Button> self(this);
    clicked_.emit(EventArg<Button>(self));
}

void CheckBox::setChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    notifyChanged();
}

void CheckBox::toggle()
{
    if (!isEnabled())
        return;
    // Keeps the box alive until its handlers have run.
    const SmartPtr<CheckBox> self(this);
    setChecked(!checked_);
    // The mark has already flipped, so handlers see the new state in isChecked().
    toggled_.emit(EventArg<CheckBox>(self));
}

void TextBox::setText(WString text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    notifyChanged();
}

void TextBox::type(WString text)
{
    if (!isEnabled())
        return;
    const SmartPtr<TextBox> self(this);
    const SmartPtr<TextChangeEventArg> change(new TextChangeEventArg(std::move(text)));
    // Shown before the first signal, so handlers find the box and the argument in agreement. If
    // "a" is typed and a textChanging handler rewrites it to "b", the box holds "b" when
    // textChanged fires.
    setText(change->text());
    textChanging_.emit(change);
    setText(change->text());
    textChanged_.emit(change);
    setText(change->text());
}

void Image::setPicture(String location, String bytes)
{
    source_ = std::move(location);
    bytes_ = std::move(bytes);
    notifyChanged();
}

} // namespace Tess::XUL

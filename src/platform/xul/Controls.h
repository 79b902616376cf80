#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/xul/Visible.h"

namespace Tess::XUL {

// A push button. click() is what a person's click does: the click signal
// fires (a disabled button is not clicked).
class TESS_API Button : public Visible {
public:
    explicit Button(String id) : Visible(ElementKind::Button, std::move(id)) {}
    ~Button() override;

    void click();
    Signal<EventArg<Button>>& clicked() noexcept { return clicked_; }

private:
    Signal<EventArg<Button>> clicked_;
};

// A check box. setChecked changes the mark silently; toggle() is a person's
// click: the mark flips and the toggled signal fires.
class TESS_API CheckBox : public Visible {
public:
    explicit CheckBox(String id) : Visible(ElementKind::CheckBox, std::move(id)) {}
    ~CheckBox() override;

    bool isChecked() const noexcept { return checked_; }
    void check() { setChecked(true); }
    void clear() { setChecked(false); }
    void setChecked(bool checked);
    void toggle();
    Signal<EventArg<CheckBox>>& toggled() noexcept { return toggled_; }

private:
    bool checked_ = false;
    Signal<EventArg<CheckBox>> toggled_;
};

// The argument of a text change: the new text, which a handler may rewrite;
// the box then shows the rewritten text.
class TESS_API TextChangeEventArg : public RefCount {
public:
    explicit TextChangeEventArg(WString text) : text_(std::move(text)) {}
    ~TextChangeEventArg() override;
    const WString& text() const noexcept { return text_; }
    void setText(WString text) { text_ = std::move(text); }

private:
    WString text_;
};

// A one-line text box. setText changes the text silently; type() is a
// person's typing: the text-changing signal fires, then the text-changed
// signal, each with the same argument, and the box takes the argument's
// text after each.
class TESS_API TextBox : public Visible {
public:
    explicit TextBox(String id) : Visible(ElementKind::TextBox, std::move(id)) {}
    ~TextBox() override;

    const WString& text() const noexcept { return text_; }
    void setText(WString text);
    void type(WString text);
    Signal<SmartPtr<TextChangeEventArg>>& textChanging() noexcept { return textChanging_; }
    Signal<SmartPtr<TextChangeEventArg>>& textChanged() noexcept { return textChanged_; }

private:
    WString text_;
    Signal<SmartPtr<TextChangeEventArg>> textChanging_;
    Signal<SmartPtr<TextChangeEventArg>> textChanged_;
};

// A static picture: a chrome location and the bytes loaded from it (a BMP file).
class TESS_API Image : public Visible {
public:
    explicit Image(String id) : Visible(ElementKind::Image, std::move(id)) {}
    ~Image() override;

    const String& source() const noexcept { return source_; }
    const String& bytes() const noexcept { return bytes_; }
    void setPicture(String location, String bytes);

private:
    String source_;
    String bytes_;
};

// A static text.
class TESS_API Label : public Visible {
public:
    explicit Label(String id) : Visible(ElementKind::Label, std::move(id)) {}
    ~Label() override;
};

} // namespace Tess::XUL

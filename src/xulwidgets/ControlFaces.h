#pragma once

#include "xulwidgets/ElementFace.h"

#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace XulWidgets {

// A button: a click of the push button clicks the element.
class ButtonFace : public ElementFace {
public:
    explicit ButtonFace(Tess::XUL::Button& button);
    QPushButton* button() const noexcept { return button_; }

private:
    void refreshState() override;
    QPushButton* button_;
};

// A check box: a click toggles the element; its mark shows the element's.
class CheckBoxFace : public ElementFace {
public:
    explicit CheckBoxFace(Tess::XUL::CheckBox& box);
    QCheckBox* box() const noexcept { return box_; }

private:
    void refreshState() override;
    QCheckBox* box_;
};

// A text box: each edit a person makes is typed into the element, which
// may rewrite it; the line edit shows the element's text.
class TextBoxFace : public ElementFace {
public:
    explicit TextBoxFace(Tess::XUL::TextBox& box);
    QLineEdit* edit() const noexcept { return edit_; }

private:
    void refreshState() override;
    QLineEdit* edit_;
};

// A drop-down list: a person's choice selects the entry in the element's
// list; the entries and the selection shown are the list's.
class ComboBoxFace : public ElementFace {
public:
    explicit ComboBoxFace(Tess::XUL::ComboBox& list);
    QComboBox* combo() const noexcept { return combo_; }

private:
    void refreshState() override;
    QComboBox* combo_;
};

// A static picture: the element's bitmap.
class ImageFace : public ElementFace {
public:
    explicit ImageFace(Tess::XUL::Image& image);

private:
    void refreshState() override;
    QLabel* picture_;
};

// A static text: the element's label.
class LabelFace : public ElementFace {
public:
    explicit LabelFace(Tess::XUL::Label& label);

private:
    void refreshState() override;
    QLabel* text_;
};

} // namespace XulWidgets

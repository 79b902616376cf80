/*
 * Joins controls to Qt widgets in both directions. A person's action reaches the element through
 * Deliver; the element's state comes back through refresh and refreshState. The element has the
 * last word: check box, line edit and combo box refresh after an event even if no change was
 * announced. The signals connected here are not sent by setChecked, setText or setCurrentIndex, so
 * a refresh starts no new event.
 */
#include "xulwidgets/ControlFaces.h"

#include "xulwidgets/Deliver.h"
#include "xulwidgets/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

namespace XulWidgets {

using Tess::SmartPtr;

ButtonFace::ButtonFace(Tess::XUL::Button& button) : ElementFace(button, new QPushButton), button_(static_cast<QPushButton*>(widget()))
{
    const SmartPtr<Tess::XUL::Button> element(&button);
    QObject::connect(button_, &QPushButton::clicked, button_, [element] { Deliver([&] { element->click(); }); });
    refresh();
}

void ButtonFace::refreshState()
{
    button_->setText(ToQString(element().label()));
}

CheckBoxFace::CheckBoxFace(Tess::XUL::CheckBox& box) : ElementFace(box, new QCheckBox), box_(static_cast<QCheckBox*>(widget()))
{
    const SmartPtr<Tess::XUL::CheckBox> element(&box);
    // Qt flips the mark before it sends clicked: if it was off and the element stays off, the
    // widget shows on until refresh corrects it. Deliver catches what toggle raises, so that
    // refresh is still reached.
    QObject::connect(box_, &QCheckBox::clicked, box_, [this, element] {
        Deliver([&] { element->toggle(); });
        refresh();  // a handler may have kept the mark as it was
    });
    refresh();
}

void CheckBoxFace::refreshState()
{
    const QSignalBlocker quiet(box_);
    box_->setText(ToQString(element().label()));
    box_->setChecked(static_cast<Tess::XUL::CheckBox&>(element()).isChecked());
}

TextBoxFace::TextBoxFace(Tess::XUL::TextBox& box) : ElementFace(box, new QLineEdit), edit_(static_cast<QLineEdit*>(widget()))
{
    const SmartPtr<Tess::XUL::TextBox> element(&box);
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this, element](const QString& text) {
        Deliver([&] { element->type(ToWString(text)); });
        refresh();  // the element may have rewritten the text
    });
    refresh();
}

void TextBoxFace::refreshState()
{
    const QString text = ToQString(static_cast<Tess::XUL::TextBox&>(element()).text());
    // setText moves the cursor to the end and drops the undo history, so equal text is left alone
    // and typing mid-word keeps its place.
    if (edit_->text() != text) {
        const QSignalBlocker quiet(edit_);
        edit_->setText(text);
    }
}

ComboBoxFace::ComboBoxFace(Tess::XUL::ComboBox& list) : ElementFace(list, new QComboBox), combo_(static_cast<QComboBox*>(widget()))
{
    const SmartPtr<Tess::XUL::ComboBox> element(&list);
    QObject::connect(combo_, &QComboBox::activated, combo_, [this, element](int index) {
        Deliver([&] { element->listData()->select(index); });
        refresh();
    });
    refresh();
}

void ComboBoxFace::refreshState()
{
    const Tess::XUL::ListData& list = *static_cast<Tess::XUL::ComboBox&>(element()).listData();
    QStringList labels;
    for (std::size_t i = 0; i < list.count(); ++i)
        labels.push_back(ToQString(list.entryAt(i)->label()));
    const QSignalBlocker quiet(combo_);
    QStringList shown;
    for (int i = 0; i < combo_->count(); ++i)
        shown.push_back(combo_->itemText(i));
    if (shown != labels) {
        combo_->clear();
        combo_->addItems(labels);
    }
    // Must follow the refill: adding rows to an empty combo box makes row 0 current, while a
    // selectedIndex of -1 has to show no choice.
    combo_->setCurrentIndex(list.selectedIndex());
}

ImageFace::ImageFace(Tess::XUL::Image& image) : ElementFace(image, new QLabel), picture_(static_cast<QLabel*>(widget()))
{
    refresh();
}

void ImageFace::refreshState()
{
    const Tess::String& bytes = static_cast<Tess::XUL::Image&>(element()).bytes();
    // Bytes that do not load as BMP leave a null image, and the label then shows no picture.
    QImage picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP");
    picture_->setPixmap(QPixmap::fromImage(picture));
}

LabelFace::LabelFace(Tess::XUL::Label& label) : ElementFace(label, new QLabel), text_(static_cast<QLabel*>(widget()))
{
    refresh();
}

void LabelFace::refreshState()
{
    text_->setText(ToQString(element().label()));
}

} // namespace XulWidgets

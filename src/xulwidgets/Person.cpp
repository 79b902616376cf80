#include "xulwidgets/Person.h"

#include "platform/devlink/UIHost.h"
#include "xulwidgets/ControlFaces.h"
#include "xulwidgets/Deliver.h"
#include "xulwidgets/FrontEnd.h"
#include "xulwidgets/Text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

namespace XulWidgets {
namespace {

using Kind = Tess::UserAction::Kind;

void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// The key a character is typed with: the letter or digit key, else none in particular.
int KeyOf(QChar c)
{
    const QChar upper = c.toUpper();
    if ((upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) || (upper >= QLatin1Char('0') && upper <= QLatin1Char('9')))
        return upper.unicode();
    return c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
}

template <class Face>
Face& FaceOf(WindowFace& window, const Tess::String& id)
{
    auto* face = dynamic_cast<Face*>(window.faceOf(std::string_view(id)));
    if (face == nullptr)  // the check found the element, so its face is there
        throw Tess::ActionError("control \"" + std::string(id) + "\" has no widget");
    return *face;
}

// Picks entry `index` from the combo box's open list with the keyboard.
void Choose(QComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(combo->model()->index(index, combo->modelColumn()));
    SendKey(list, Qt::Key_Return, Qt::NoModifier);
    if (list->isVisible())
        combo->hidePopup();
}

} // namespace

void Person::Click(QWidget* widget)
{
    const QPointF middle(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void Person::Type(QWidget* widget, const QString& text)
{
    // A character outside the Basic Multilingual Plane is one key with both
    // halves of its surrogate pair: a lone half is no text the widget takes.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        SendKey(widget, KeyOf(text.at(i)), Qt::NoModifier, text.mid(i, units));
        i += units;
    }
}

void Person::Enter(QWidget* widget, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

void Person::DismissHelp()
{
    if (QMessageBox* box = frontEnd_.helpBox())
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            Click(ok);
}

void Person::perform(const Tess::UserAction& action)
{
    DismissHelp();
    const int index = Tess::checkUserAction(host_, action);
    // Outside changes, and taking the selection away, which no person can do
    // to a drop-down list, go to the host as they are.
    if (action.kind == Kind::Set || action.kind == Kind::Device || (action.kind == Kind::Select && index < 0)) {
        Tess::performUserAction(host_, action);
        return;
    }
    WindowFace& window = *frontEnd_.focusFace();
    FailureCollector failures;
    switch (action.kind) {
    case Kind::Select:
        Choose(FaceOf<ComboBoxFace>(window, action.id).combo(), index);
        break;
    case Kind::Click:
        Click(FaceOf<ButtonFace>(window, action.id).button());
        break;
    case Kind::Type: {
        QLineEdit* edit = FaceOf<TextBoxFace>(window, action.id).edit();
        edit->setFocus();
        SendKey(edit, Qt::Key_A, Qt::ControlModifier);
        // The new text in one edit, so that the text box's handlers see the
        // change limhost ui makes: key by key, a limit would cut the text at
        // every key and a shorter character after a refused one could still fit.
        if (action.text.empty())
            SendKey(edit, Qt::Key_Delete, Qt::NoModifier);
        else
            Enter(edit, ToQString(action.text));
        break;
    }
    case Kind::Check: {
        QCheckBox* box = FaceOf<CheckBoxFace>(window, action.id).box();
        if (box->isChecked() != action.on)
            Click(box);
        break;
    }
    case Kind::Accept:
        Click(window.okButton());
        break;
    case Kind::Cancel:
        Click(window.cancelButton());
        break;
    case Kind::Help:
        Click(window.helpButton());
        break;
    case Kind::Close:
        window.widget()->close();
        break;
    case Kind::Set:
    case Kind::Device:
        break;
    }
    failures.rethrow();
}

} // namespace XulWidgets

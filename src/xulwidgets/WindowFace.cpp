/*
 * Builds the widget tree for one window element and keeps a face for each element in it. The
 * constructor makes the outer widget, then Build walks the children recursively, and the frame
 * buttons come last. Closing runs through the element: the close box or a button asks it to close,
 * and once it is no longer open WindowElementFace takes the widget away. That is also what ends a
 * dialog's exec in runModal. The widgets belong to the Qt parent tree under widget_, the faces to
 * faces_.
 */
#include "xulwidgets/WindowFace.h"

#include "platform/xul/Panels.h"
#include "xulwidgets/ControlFaces.h"
#include "xulwidgets/Deliver.h"
#include "xulwidgets/Text.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace XulWidgets {
namespace {

using Tess::XUL::ElementKind;

// The page's window: its close box closes the element.
class PageWindow : public QWidget {
public:
    explicit PageWindow(Tess::XUL::Window& window) : window_(&window) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // WindowElementFace also closes this widget after the element has closed; the check keeps
        // that from closing the element a second time.
        if (window_->isOpen())
            Deliver([this] { window_->close(); });
        event->accept();
    }

private:
    Tess::SmartPtr<Tess::XUL::Window> window_;
};

// A dialog's window: Escape and the close box close the element; the element
// ends the modal run when it closes.
class DialogWindow : public QDialog {
public:
    explicit DialogWindow(Tess::XUL::Window& window) : window_(&window) { setModal(true); }

    // QDialog sends both Escape and the close box here. The element is asked first, and if it is
    // still open afterwards the dialog stays up.
    void reject() override
    {
        if (window_->isOpen())
            Deliver([this] { window_->close(); });
        if (!window_->isOpen())
            QDialog::reject();
    }

private:
    Tess::SmartPtr<Tess::XUL::Window> window_;
};

// The window element itself: its title, and its widget out of sight once it closes.
class WindowElementFace : public ElementFace {
public:
    WindowElementFace(Tess::XUL::Window& window, QWidget* widget) : ElementFace(window, widget) { refresh(); }

private:
    void refreshState() override
    {
        auto& window = static_cast<Tess::XUL::Window&>(element());
        widget()->setWindowTitle(ToQString(window.label()));
        if (window.isOpen())
            return;
        // done ends exec without passing through the reject override. The result code carries no
        // meaning, as runModal ignores it.
        if (auto* dialog = qobject_cast<QDialog*>(widget()))
            dialog->done(QDialog::Rejected);
        else
            widget()->close();  // the page: a program showing only it may end
    }
};

// A container element: a plain widget with a column or row layout, or a titled group.
class BoxFace : public ElementFace {
public:
    BoxFace(Tess::XUL::Visible& element, QWidget* widget) : ElementFace(element, widget) { refresh(); }

private:
    void refreshState() override
    {
        if (auto* group = qobject_cast<QGroupBox*>(widget()))
            group->setTitle(ToQString(element().label()));
    }
};

QWidget* ContainerWidget(Tess::XUL::Visible& element)
{
    // An element that is not a Box is laid out as a column. A group is a column too, but inside a
    // QGroupBox.
    const auto* box = dynamic_cast<Tess::XUL::Box*>(&element);
    const Tess::XUL::BoxLayout layout = box != nullptr ? box->layout() : Tess::XUL::BoxLayout::Column;
    QWidget* widget = layout == Tess::XUL::BoxLayout::Group ? new QGroupBox : new QWidget;
    QBoxLayout* lines = layout == Tess::XUL::BoxLayout::Row ? static_cast<QBoxLayout*>(new QHBoxLayout(widget))
                                                            : static_cast<QBoxLayout*>(new QVBoxLayout(widget));
    // Plain boxes add no margin, so nested ones stay aligned with their surroundings; a group
    // keeps its margins to hold the children off its border.
    if (layout != Tess::XUL::BoxLayout::Group)
        lines->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

WindowFace::WindowFace(Tess::XUL::Window& window) : window_(&window)
{
    widget_ = window.isDialog() ? static_cast<QWidget*>(new DialogWindow(window))
                                : static_cast<QWidget*>(new PageWindow(window));
    // The window's own face goes in first, so faceOf meets it before the others.
    faces_.push_back(std::make_unique<WindowElementFace>(window, widget_));

    auto* frame = new QVBoxLayout(widget_);
    for (const Tess::SmartPtr<Tess::XUL::Visible>& child : window.children()) {
        QWidget* part = Build(*child);
        if (!window.isDialog() && child->kind() == ElementKind::TabPanel) {
            auto* tabs = new QTabWidget;
            tabs->addTab(part, ToQString(window.label()));
            part = tabs;
        }
        frame->addWidget(part);
    }
    // The stretch takes up spare height, which keeps the parts at the top and the buttons at the
    // bottom.
    frame->addStretch(1);
    AddFrameButtons();
}

// One delete is enough for all the widgets: the layouts made each of them a descendant of widget_,
// and the faces hold plain pointers to them.
WindowFace::~WindowFace()
{
    // The widgets (whose connections reach the faces) go first.
    delete widget_;
    faces_.clear();
}

// Makes the face and widget of an element and, for a container, of everything below it. A
// container is stored after its children: window W with box B holding button K gives faces_ the
// order W, K, B. The returned widget has no parent until the caller adds it to a layout.
QWidget* WindowFace::Build(Tess::XUL::Visible& element)
{
    std::unique_ptr<ElementFace> face;
    switch (element.kind()) {
    case ElementKind::Button:
        face = std::make_unique<ButtonFace>(static_cast<Tess::XUL::Button&>(element));
        break;
    case ElementKind::CheckBox:
        face = std::make_unique<CheckBoxFace>(static_cast<Tess::XUL::CheckBox&>(element));
        break;
    case ElementKind::TextBox:
        face = std::make_unique<TextBoxFace>(static_cast<Tess::XUL::TextBox&>(element));
        break;
    case ElementKind::ComboBox:
        face = std::make_unique<ComboBoxFace>(static_cast<Tess::XUL::ComboBox&>(element));
        break;
    case ElementKind::Image:
        face = std::make_unique<ImageFace>(static_cast<Tess::XUL::Image&>(element));
        break;
    case ElementKind::Label:
        face = std::make_unique<LabelFace>(static_cast<Tess::XUL::Label&>(element));
        break;
    case ElementKind::Window:
    case ElementKind::Dialog:
    case ElementKind::TabPanel:
    case ElementKind::SubDialog:
    case ElementKind::Box: {
        QWidget* container = ContainerWidget(element);
        face = std::make_unique<BoxFace>(element, container);
        for (const Tess::SmartPtr<Tess::XUL::Visible>& child : element.children())
            container->layout()->addWidget(Build(*child));
        break;
    }
    }
    QWidget* widget = face->widget();
    widget->setObjectName(QString::fromUtf8(element.id().data(), static_cast<qsizetype>(element.id().size())));
    // Only the pointer moves when the vector grows; the face keeps its address, which the slots
    // that captured this rely on.
    faces_.push_back(std::move(face));
    return widget;
}

// Needs the layout the constructor has set on widget_. The button box's own accepted and rejected
// signals stay unconnected, so OK and Cancel only ask the element, and the window stays up if the
// element does not close.
void WindowFace::AddFrameButtons()
{
    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    if (window_->hasHelp())
        help_ = buttons->addButton(QDialogButtonBox::Help);
    // The frame's own buttons do not take Enter from the controls.
    for (QPushButton* button : {ok_, cancel_, help_})
        if (button != nullptr)
            button->setAutoDefault(false);
    const Tess::SmartPtr<Tess::XUL::Window> window = window_;
    QObject::connect(ok_, &QPushButton::clicked, ok_, [window] { Deliver([&] { window->accept(); }); });
    QObject::connect(cancel_, &QPushButton::clicked, cancel_, [window] { Deliver([&] { window->cancel(); }); });
    if (help_ != nullptr)
        QObject::connect(help_, &QPushButton::clicked, help_, [window] { Deliver([&] { window->help(); }); });
    widget_->layout()->addWidget(buttons);
}

// Gives the first match in the order of faces_. Elements without an id are passed over, so an
// empty id finds nothing.
ElementFace* WindowFace::faceOf(std::string_view id) const
{
    for (const std::unique_ptr<ElementFace>& face : faces_)
        if (!face->element().id().empty() && std::string_view(face->element().id()) == id)
            return face.get();
    return nullptr;
}

// Blocks until the dialog is done; for a page it returns at once.
void WindowFace::runModal()
{
    if (auto* dialog = qobject_cast<QDialog*>(widget_))
        dialog->exec();
}

} // namespace XulWidgets

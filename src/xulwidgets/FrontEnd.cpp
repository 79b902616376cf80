#include "xulwidgets/FrontEnd.h"

#include "xulwidgets/Text.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

namespace XulWidgets {

FrontEnd::FrontEnd(Tess::UIHost& host) : host_(host)
{
    host_.setModalPump([this] { return RunModal(); });
    host_.setHelpViewer([this](std::u16string_view file, std::u16string_view topic) { ShowHelp(file, topic); });
}

FrontEnd::~FrontEnd()
{
    host_.setModalPump({});
    host_.setHelpViewer({});
    delete helpBox_.data();
    faces_.clear();
}

WindowFace& FrontEnd::faceOf(Tess::XUL::Window& window)
{
    std::unique_ptr<WindowFace>& face = faces_[&window];
    if (!face)
        face = std::make_unique<WindowFace>(window);
    return *face;
}

WindowFace* FrontEnd::focusFace()
{
    Tess::XUL::Window* window = host_.focusWindow();
    return window != nullptr ? &faceOf(*window) : nullptr;
}

void FrontEnd::showMainWindow()
{
    if (Tess::XUL::Window* page = host_.mainWindow())
        faceOf(*page).widget()->show();
}

// The host's modal run asks for the user's actions: the dialog runs as a real
// modal dialog until it closes. A scripted run carries out its lines inside
// the dialog's event loop, as a person would while the dialog is up.
bool FrontEnd::RunModal()
{
    Tess::XUL::Window* dialog = host_.focusWindow();
    if (dialog == nullptr)
        return false;
    const Tess::SmartPtr<Tess::XUL::Window> held(dialog);
    WindowFace& face = faceOf(*dialog);
    bool scriptGoesOn = true;
    if (nextLine_) {
        QTimer::singleShot(0, face.widget(), [&] {
            while (dialog->isOpen()) {
                if (!nextLine_()) {
                    scriptGoesOn = false;
                    if (auto* window = qobject_cast<QDialog*>(face.widget()))
                        window->done(QDialog::Rejected);
                    break;
                }
            }
        });
    }
    face.runModal();
    if (!dialog->isOpen())
        faces_.erase(dialog);  // a dialog is loaded afresh each time it is opened
    return scriptGoesOn;
}

QMessageBox* FrontEnd::helpBox() const
{
    return helpBox_ && helpBox_->isVisible() ? helpBox_.data() : nullptr;
}

// The help viewer's stand-in: a message box naming the help file and topic,
// owned by the window that asked (so a modal dialog does not block it) and
// not modal itself (the window stays usable).
void FrontEnd::ShowHelp(std::u16string_view file, std::u16string_view topic)
{
    delete helpBox_.data();
    WindowFace* asking = focusFace();
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Help"),
                                QStringLiteral("Help file: %1\nTopic: %2")
                                    .arg(ToQString(Tess::WString(file)), ToQString(Tess::WString(topic))),
                                QMessageBox::Ok, asking != nullptr ? asking->widget() : nullptr);
    box->setModal(false);
    box->show();
    helpBox_ = box;
}

} // namespace XulWidgets

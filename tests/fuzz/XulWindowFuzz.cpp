// libFuzzer target for XUL documents: Window::load and the element tree it
// builds.
//
// The input is a XUL document in a chrome package that also holds a string
// bundle and a picture. Any input may be refused with DomError or
// ResourceError. A loaded tree is then used the way a page is: every element
// is found by its id, controls are clicked, checked, typed into and selected
// from, and the window is opened, accepted, cancelled and asked for help.
// Checked beyond the sanitizers: the tree is consistent (parents, windows,
// ids) and the controls keep the state they were given.

#include "platform/core/Exception.h"
#include "platform/host/UIServices.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "platform/xul/Window.h"
#include "ChromePackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace Tess::XUL;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckTree(const Window& window)
{
    const Tess::Vector<Visible*> elements = window.elements();
    Require(!elements.empty() && elements.front() == &window);
    for (Visible* element : elements) {
        Require(element->window() == &window);
        for (const Tess::SmartPtr<Visible>& child : element->children())
            Require(child->parent() == element);
        if (!element->id().empty())
            Require(window.findElement(element->id()).get() == element);
    }
}

void UseControls(Window& window)
{
    for (Visible* element : window.elements()) {
        if (!element->isEnabled())
            element->enable();
        if (auto* button = dynamic_cast<Button*>(element)) {
            button->click();
        } else if (auto* box = dynamic_cast<CheckBox*>(element)) {
            const bool before = box->isChecked();
            box->toggle();
            Require(box->isChecked() != before);
        } else if (auto* text = dynamic_cast<TextBox*>(element)) {
            text->type(text->text() + u"x");
        } else if (auto* combo = dynamic_cast<ComboBox*>(element)) {
            ListData& list = *combo->listData();
            for (std::size_t i = 0; i < list.count(); ++i) {
                list.select(static_cast<int>(i));
                Require(list.selectedIndex() == static_cast<int>(i) && list.selectedEntry().get() == list.entryAt(i).get());
            }
            list.select(-1);
            Require(list.selectedIndex() == -1 && !list.selectedEntry());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ChromePackage package;
    static const bool prepared = [] {
        package.write("strings.xml", "<StringBundle><String key=\"IDS_OK\">Fine</String>"
                                     "<String key=\"IDS_EMPTY\"></String></StringBundle>");
        package.write("p.bmp", "BMpicture");
        return true;
    }();
    static_cast<void>(prepared);

    UIServices services;
    services.addStringBundle(ChromePackage::location("strings.xml"));
    const std::string location = package.write("doc.xul", std::string(reinterpret_cast<const char*>(data), size));
    Tess::SmartPtr<Window> window;
    try {
        window = Window::load(services, location);
    } catch (const Tess::DomError&) {
        return 0;
    } catch (const Tess::ResourceError&) {
        return 0;
    }
    Require(window && std::string_view(window->location()) == location);
    CheckTree(*window);
    window->open();
    Require(window->isOpen());
    UseControls(*window);
    window->help();
    window->cancel();
    Require(!window->isOpen());
    window->open();
    window->accept();
    Require(!window->isOpen());
    CheckTree(*window);
    return 0;
}

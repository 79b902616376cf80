/*
 * Turns a XUL document into a tree of elements and runs the window at its root. Window::load reads
 * and parses the document, then WindowBuilder walks the nodes recursively: it makes an element,
 * attaches it to its parent, applies the common attributes and then reads what that kind needs.
 * Ids go into the window's map as plain pointers, while the child lists hold the references. Once
 * built, the frame's buttons act through the first panel in document order, signalling it before
 * the window closes.
 */
#include "platform/xul/Window.h"

#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/text/TextConversion.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "platform/xul/Panels.h"

#include <string>

namespace Tess::XUL {
namespace {

// Builds the element tree of one document.
class WindowBuilder {
public:
    // Keeps only a reference and a view, so the services and the location text must outlive the
    // builder.
    WindowBuilder(UIServices& services, std::string_view location) : services_(services), location_(location) {}

    SmartPtr<Window> build(const Dom::Node& root)
    {
        const String tag = root.name();
        if (tag != "window" && tag != "dialog")
            fail("the root element is <" + std::string(tag) + ">, not <window> or <dialog>");
        SmartPtr<Window> window(new Window(tag == "dialog" ? ElementKind::Dialog : ElementKind::Window,
                                           root.attribute("id"), String(location_)));
        // Must be set before applyCommon, which registers the root's own id through window_. A
        // plain pointer is enough, since the local `window` holds the tree until it is returned.
        window_ = window.get();
        applyCommon(root, *window);
        addChildren(root, *window);
        return window;
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        throw DomError("XUL document " + std::string(location_) + ": " + why);
    }

    WString text(const String& raw)
    {
        // Only the first character decides: "$KEY;" goes to localise() whole, with its $ and
        // semicolon, whereas "Cost $5" is merely widened.
        if (!raw.empty() && raw.front() == '$')
            return services_.localise(toWide(raw));
        return toWide(raw);
    }

    void applyCommon(const Dom::Node& node, Visible& element)
    {
        if (node.hasAttribute("label"))
            element.setLabel(text(node.attribute("label")));
        if (node.attribute("disabled") == "true")
            element.disable();
        // Elements without an id are skipped, so they never clash; a repeated id ends the load.
        if (!element.id().empty() && !window_->registerId(element))
            fail("the id \"" + std::string(element.id()) + "\" is used twice");
    }

    void addChildren(const Dom::Node& node, Visible& parent)
    {
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            const SmartPtr<Dom::Node> child = node.child(i);
            SmartPtr<Visible> element = make(*child);
            // Appending in node order keeps children() in document order, which elements() and
            // panel() rely on.
            parent.appendChild(element);
            applyCommon(*child, *element);
            fill(*child, *element);
        }
    }

    SmartPtr<Visible> make(const Dom::Node& node)
    {
        const String tag = node.name();
        const String id = node.attribute("id");
        if (tag == "tabpanel")
            return SmartPtr<Visible>(new TabPanel(id));
        if (tag == "subdialog")
            return SmartPtr<Visible>(new SubDialog(id));
        if (tag == "vbox")
            return SmartPtr<Visible>(new Box(id, BoxLayout::Column));
        if (tag == "hbox")
            return SmartPtr<Visible>(new Box(id, BoxLayout::Row));
        if (tag == "groupbox")
            return SmartPtr<Visible>(new Box(id, BoxLayout::Group));
        if (tag == "combobox")
            return SmartPtr<Visible>(new ComboBox(id, node.attribute("listdata")));
        if (tag == "button")
            return SmartPtr<Visible>(new Button(id));
        if (tag == "checkbox")
            return SmartPtr<Visible>(new CheckBox(id));
        if (tag == "textbox")
            return SmartPtr<Visible>(new TextBox(id));
        if (tag == "image")
            return SmartPtr<Visible>(new Image(id));
        if (tag == "label")
            return SmartPtr<Visible>(new Label(id));
        fail("unknown element <" + std::string(tag) + ">");
    }

    // What each kind takes from its element besides the common attributes.
    void fill(const Dom::Node& node, Visible& element)
    {
        // The casts below rely on each class reporting the kind that belongs to it. A new kind
        // needs its own case here, or its special attributes and child nodes are ignored.
        switch (element.kind()) {
        case ElementKind::TabPanel:
        case ElementKind::SubDialog:
        case ElementKind::Box:
            addChildren(node, element);
            return;
        case ElementKind::ComboBox:
            fillList(node, static_cast<ComboBox&>(element));
            return;
        case ElementKind::CheckBox:
            static_cast<CheckBox&>(element).setChecked(node.attribute("checked") == "true");
            return;
        case ElementKind::TextBox:
            // Widened without text(), so a value that starts with $ stays literal.
            static_cast<TextBox&>(element).setText(toWide(node.attribute("value")));
            return;
        case ElementKind::Image:
            if (node.hasAttribute("src")) {
                const String source = node.attribute("src");
                static_cast<Image&>(element).setPicture(source, services_.loadResource(source));
            }
            return;
        case ElementKind::Label:
            // Runs after applyCommon, so `value` replaces `label` when the node has both.
            if (node.hasAttribute("value"))
                element.setLabel(text(node.attribute("value")));
            return;
        default:
            return;
        }
    }

    void fillList(const Dom::Node& node, ComboBox& combo)
    {
        int selected = -1;
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            const SmartPtr<Dom::Node> item = node.child(i);
            if (item->name() != "listitem")
                fail("<combobox> holds <" + std::string(item->name()) + ">, not <listitem>");
            SmartPtr<ListEntry> entry(new ListEntry());
            entry->setLabel(text(item->attribute("label")));
            entry->setValue(toWide(item->attribute("value")));
            // The count before the append is the index this entry will get: with two entries
            // present, a marked third one gives 2. If several are marked, the last wins.
            if (item->attribute("selected") == "true")
                selected = static_cast<int>(combo.listData()->count());
            combo.listData()->append(entry);
        }
        // The document's own choice, before anyone listens.
        if (selected >= 0)
            combo.listData()->select(selected);
    }

    UIServices& services_;
    std::string_view location_;
    Window* window_ = nullptr;
};

// Adds an element before its descendants: a window holding box A with button B inside, followed by
// button C, gives window, A, B, C.
void collect(Visible& element, Vector<Visible*>& out)
{
    out.push_back(&element);
    for (const SmartPtr<Visible>& child : element.children())
        collect(*child, out);
}

} // namespace

Window::Window(ElementKind kind, String id, String location)
    : Visible(kind, std::move(id)), location_(std::move(location))
{
}

Window::~Window() = default;

SmartPtr<Window> Window::load(UIServices& services, std::string_view location)
{
    SmartPtr<Dom::Node> document;
    // Only reading and parsing are wrapped. The builder's own errors already name the location, so
    // catching them here too would state it twice.
    try {
        document = Dom::Node::parseDocument(services.loadResource(location));
    } catch (const DomError& error) {
        throw DomError("XUL document " + std::string(location) + ": " + error.what());
    }
    const SmartPtr<Dom::Node> root = document->child(0);
    if (!root)
        throw DomError("XUL document " + std::string(location) + " has no root element");
    return WindowBuilder(services, location).build(*root);
}

SmartPtr<Visible> Window::findElement(std::string_view id) const
{
    // Knows only registered ids; an element added later through appendChild() alone is not found.
    const auto found = ids_.find(id);
    return found == ids_.end() ? SmartPtr<Visible>() : SmartPtr<Visible>(found->second);
}

Visible* Window::panel() const noexcept
{
    // Searches the whole tree, so a panel nested in a box counts too, and the earliest panel hides
    // any later one.
    for (Visible* element : const_cast<Window*>(this)->elements()) {
        if (element->kind() == ElementKind::TabPanel || element->kind() == ElementKind::SubDialog)
            return element;
    }
    return nullptr;
}

Vector<Visible*> Window::elements() const
{
    Vector<Visible*> out;
    collect(const_cast<Window&>(*this), out);
    return out;
}

void Window::open()
{
    if (open_)
        return;
    open_ = true;
    notifyChanged();
}

void Window::close()
{
    if (!open_)
        return;
    open_ = false;
    notifyChanged();
}

void Window::accept()
{
    // Holds a reference until close() is done, since a handler may drop the last one held
    // elsewhere.
    const SmartPtr<Window> self(this);
    if (auto* sub = dynamic_cast<SubDialog*>(panel()))
        sub->accepted().emit(SubDialogEventArg(SmartPtr<SubDialog>(sub)));
    else if (auto* page = dynamic_cast<TabPanel*>(panel()))
        page->preAccept();
    // The handlers above run while isOpen() is still true. If one of them has closed the window
    // already, this call returns without announcing a second change.
    close();
}

void Window::cancel()
{
    const SmartPtr<Window> self(this);
    // A page's tab panel gets no signal here, unlike in accept().
    if (auto* sub = dynamic_cast<SubDialog*>(panel()))
        sub->cancelled().emit(SubDialogEventArg(SmartPtr<SubDialog>(sub)));
    close();
}

bool Window::hasHelp() const noexcept
{
    return dynamic_cast<SubDialog*>(panel()) != nullptr;
}

bool Window::help()
{
    auto* sub = dynamic_cast<SubDialog*>(panel());
    if (sub == nullptr)
        return false;
    const SmartPtr<Window> self(this);
    sub->helpRequested().emit(SubDialogEventArg(SmartPtr<SubDialog>(sub)));
    return true;
}

bool Window::registerId(Visible& element)
{
    // emplace never replaces an entry, so the first element keeps the id and the later one gets
    // false.
    return ids_.emplace(element.id(), &element).second;
}

} // namespace Tess::XUL

#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/host/UIServices.h"
#include "platform/xul/Visible.h"

#include <string_view>

namespace Tess::XUL {

// The root of a XUL document: a window (a property page's window) or a
// dialog. It finds its elements by id, knows its panel, and is open or
// closed; a dialog's OK, Cancel and Help act through its sub-dialog panel.
//
// XUL form read by load():
//   <window id=..> or <dialog id=..>, holding
//   <tabpanel>, <subdialog>, <vbox>, <hbox>, <groupbox>   containers
//   <combobox listdata="KIND"> with <listitem label=".." value=".." selected="true"/>
//   <button>, <checkbox checked="true">, <textbox value="..">, <image src="chrome://..">, <label value="..">
// Every element may carry id (unique in the document), label (a "$KEY;"
// label is localised through the string bundles) and disabled="true".
class TESS_API Window : public Visible {
public:
    Window(ElementKind kind, String id, String location);
    ~Window() override;

    // Loads a document from a chrome location, its pictures through the UI
    // services. ResourceError or DomError naming the location when it cannot
    // be read, is not XML, holds an unknown element or a repeated id, or a
    // picture cannot be loaded.
    static SmartPtr<Window> load(UIServices& services, std::string_view location);

    bool isDialog() const noexcept { return kind() == ElementKind::Dialog; }
    const String& location() const noexcept { return location_; }

    // The element of that id; null when the document has none.
    SmartPtr<Visible> findElement(std::string_view id) const;
    // The element of that id as a T; null when it is absent or of another kind.
    template <class T>
    SmartPtr<T> findControl(std::string_view id) const
    {
        return SmartPtr<T>(dynamic_cast<T*>(findElement(id).get()));
    }
    // The first tab panel or sub-dialog; null when there is none.
    Visible* panel() const noexcept;
    // Every element in document order, the window first.
    Vector<Visible*> elements() const;

    bool isOpen() const noexcept { return open_; }
    void open();
    void close();

    // The buttons of the window's frame. OK: a dialog's sub-dialog signals
    // accepted, a page's panel pre-accept; then the window closes. Cancel: a
    // dialog's sub-dialog signals cancelled; the window closes. Help: a
    // dialog's sub-dialog signals help; false when the window has none.
    void accept();
    void cancel();
    bool help();
    // Whether the window has a Help button (a dialog's sub-dialog panel).
    bool hasHelp() const noexcept;

    // Records an element's id (done while loading); false when the id is taken.
    bool registerId(Visible& element);

private:
    String location_;
    Map<String, Visible*> ids_;
    bool open_ = false;
};

} // namespace Tess::XUL

#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/core/RefCount.h"
#include "platform/core/Signal.h"

#include <utility>

namespace Tess::XUL {

class Window;

// What an element of a XUL page or dialog is.
enum class ElementKind { Window, Dialog, TabPanel, SubDialog, Box, ComboBox, Button, CheckBox, TextBox, Image, Label };

// An element of a page or dialog, found by id. The tree is the engine's own,
// free of any widget toolkit: every state change (enabled, checked, text,
// selection, list entries, picture, label) is announced on changed(), so a
// widget front-end can follow it. Used on the UI thread only.
class TESS_API Visible : public virtual RefCount, public SignalTarget {
public:
    ~Visible() override;

    ElementKind kind() const noexcept { return kind_; }
    // The element's id; empty when the XUL gives none.
    const String& id() const noexcept { return id_; }
    // The display text (labels, titles), localised when the document was loaded.
    const WString& label() const noexcept { return label_; }
    void setLabel(WString label);

    bool isEnabled() const noexcept { return enabled_; }
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setEnabled(bool enabled);

    Visible* parent() const noexcept { return parent_; }
    // The window or dialog the element belongs to.
    Window* window() const noexcept;
    const Vector<SmartPtr<Visible>>& children() const noexcept { return children_; }
    void appendChild(SmartPtr<Visible> child);

    // Announces every state change of this element, with the element.
    Signal<Visible*>& changed() noexcept { return changed_; }

protected:
    Visible(ElementKind kind, String id) : kind_(kind), id_(std::move(id)) {}
    void notifyChanged();

private:
    ElementKind kind_;
    String id_;
    WString label_;
    bool enabled_ = true;
    Visible* parent_ = nullptr;
    Vector<SmartPtr<Visible>> children_;
    Signal<Visible*> changed_;
};

// The argument of an element's event: the element and, for a selection, the
// selected index (-1 otherwise). A value: copies hold the element.
template <class T>
class EventArg {
public:
    explicit EventArg(SmartPtr<T> control, int index = -1) : control_(std::move(control)), index_(index) {}
    T* control() const noexcept { return control_.get(); }
    int index() const noexcept { return index_; }

private:
    SmartPtr<T> control_;
    int index_;
};

// How a container lays out its children: a column (vbox), a row (hbox), or a
// titled column (groupbox, its label the title).
enum class BoxLayout { Column, Row, Group };

// A container without behaviour of its own (vbox, hbox, groupbox).
class TESS_API Box : public Visible {
public:
    explicit Box(String id, BoxLayout layout = BoxLayout::Column)
        : Visible(ElementKind::Box, std::move(id)), layout_(layout)
    {
    }
    ~Box() override;

    BoxLayout layout() const noexcept { return layout_; }

private:
    BoxLayout layout_;
};

} // namespace Tess::XUL

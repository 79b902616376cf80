#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/core/RefCount.h"

#include <cstddef>
#include <string_view>

namespace Tess::XUL {

class ComboBox;

// A list holds no entry of the value asked for.
class TESS_API KeyError : public Exception {
public:
    using Exception::Exception;
    ~KeyError() override;
};

// One entry of a list: a display label and a value.
class TESS_API ListEntry : public RefCount {
public:
    ListEntry() = default;
    ~ListEntry() override;
    const WString& label() const noexcept { return label_; }
    const WString& value() const noexcept { return value_; }
    void setLabel(WString label) { label_ = std::move(label); }
    void setValue(WString value) { value_ = std::move(value); }

private:
    WString label_;
    WString value_;
};

// The entries of a list control, in order, and which one is selected. Values
// compare exactly (same length, same characters). Changes are announced on
// the owning control; a selection made here fires its selection signal, as
// the framework reports every selection.
class TESS_API ListData : public RefCount {
public:
    explicit ListData(String kind) : kind_(std::move(kind)) {}
    ~ListData() override;

    // The kind of list ("LipSettings" for the pattern list).
    const String& kind() const noexcept { return kind_; }

    std::size_t count() const noexcept { return entries_.size(); }
    // The entry at an index; null when out of range.
    SmartPtr<ListEntry> entryAt(std::size_t index) const;
    // Removes the entry at an index (nothing when out of range); a selected
    // entry that is removed leaves no selection.
    void removeAt(std::size_t index);
    void append(SmartPtr<ListEntry> entry);
    // Inserts before `index` (at the end when index >= count()).
    void insert(std::size_t index, SmartPtr<ListEntry> entry);

    // Selects the first entry of that value; KeyError when none has it.
    void selectByValue(std::u16string_view value);
    // The index of the first entry of that value; KeyError when none has it.
    int indexOfValue(std::u16string_view value) const;
    // Raises KeyError unless `index` can be selected (-1, or an entry's index).
    void requireSelectable(int index) const;
    // Selects an index (-1: no selection; KeyError when out of range).
    void select(int index);
    // The first entry of that value; KeyError when none has it.
    SmartPtr<ListEntry> findByValue(std::u16string_view value) const;
    // The selected entry; null when none is selected.
    SmartPtr<ListEntry> selectedEntry() const;
    int selectedIndex() const noexcept { return selected_; }

    // The control showing this list (set by the control).
    void setOwner(ComboBox* owner) noexcept { owner_ = owner; }

private:
    int indexOf(std::u16string_view value) const noexcept;
    void changed();

    String kind_;
    Vector<SmartPtr<ListEntry>> entries_;
    int selected_ = -1;
    ComboBox* owner_ = nullptr;
};

} // namespace Tess::XUL

/*
 * Keeps a list's entries and its selected index in step. Edits that shift entries move the index
 * with its entry and then notify the owning control, without firing the selection signal.
 * Selecting by value or by index ends in select(), which reports to the control even when the
 * index stays the same.
 */
#include "platform/xul/ListData.h"

#include "platform/text/TextConversion.h"
#include "platform/xul/ComboBox.h"

#include <string>

namespace Tess::XUL {

KeyError::~KeyError() = default;
ListEntry::~ListEntry() = default;
ListData::~ListData() = default;

SmartPtr<ListEntry> ListData::entryAt(std::size_t index) const
{
    return index < entries_.size() ? entries_[index] : SmartPtr<ListEntry>();
}

void ListData::removeAt(std::size_t index)
{
    if (index >= entries_.size())
        return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    const int removed = static_cast<int>(index);
    // With 2 selected, removing 0 makes it 1, removing 2 makes it -1 and removing 3 leaves it.
    if (selected_ == removed)
        selected_ = -1;
    else if (selected_ > removed)
        --selected_;
    changed();
}

void ListData::append(SmartPtr<ListEntry> entry)
{
    entries_.push_back(std::move(entry));
    changed();
}

void ListData::insert(std::size_t index, SmartPtr<ListEntry> entry)
{
    if (index > entries_.size())
        index = entries_.size();
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    // Inserting at the selected index pushes that entry back too: with 1 selected, an insert at 1
    // gives 2. No selection (-1) stays as it is.
    if (selected_ >= static_cast<int>(index))
        ++selected_;
    changed();
}

int ListData::indexOf(std::u16string_view value) const noexcept
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Entries must not be null, and the first of several equal values wins.
        if (entries_[i]->value() == value)
            return static_cast<int>(i);
    }
    return -1;
}

int ListData::indexOfValue(std::u16string_view value) const
{
    const int index = indexOf(value);
    if (index < 0)
        throw KeyError("no entry of value \"" + std::string(toNarrow(value)) + "\" in the " + std::string(kind_) +
                       " list");
    return index;
}

void ListData::requireSelectable(int index) const
{
    // The size is cast to int because -1 compared with an unsigned size would become a huge
    // number.
    if (index < -1 || index >= static_cast<int>(entries_.size()))
        throw KeyError("no entry at index " + std::to_string(index) + " in the " + std::string(kind_) + " list");
}

void ListData::selectByValue(std::u16string_view value)
{
    select(indexOfValue(value));
}

void ListData::select(int index)
{
    // Throws before anything changes, so a bad index keeps the old selection.
    requireSelectable(index);
    // Stored before the control is told, so its handlers read the new selection.
    selected_ = index;
    if (owner_ != nullptr)
        owner_->selectionMade(index);
}

SmartPtr<ListEntry> ListData::findByValue(std::u16string_view value) const
{
    return entries_[static_cast<std::size_t>(indexOfValue(value))];
}

SmartPtr<ListEntry> ListData::selectedEntry() const
{
    return selected_ < 0 ? SmartPtr<ListEntry>() : entries_[static_cast<std::size_t>(selected_)];
}

void ListData::changed()
{
    if (owner_ != nullptr)
        owner_->listChanged();
}

} // namespace Tess::XUL

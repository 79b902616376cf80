#pragma once

#include "platform/core/Export.h"
#include "platform/xul/ListData.h"
#include "platform/xul/Visible.h"

namespace Tess::XUL {

// A drop-down list. Its entries and selection are its list data; every
// selection (a person's or a program's) fires the selection signal with the
// control and the selected index.
class TESS_API ComboBox : public Visible {
public:
    ComboBox(String id, String listKind);
    ~ComboBox() override;

    const SmartPtr<ListData>& listData() const noexcept { return data_; }
    Signal<EventArg<ComboBox>>& selectionChanged() noexcept { return selectionChanged_; }

    // Called by the list data.
    void listChanged();
    void selectionMade(int index);

private:
    SmartPtr<ListData> data_;
    Signal<EventArg<ComboBox>> selectionChanged_;
};

} // namespace Tess::XUL

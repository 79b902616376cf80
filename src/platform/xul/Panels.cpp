/*
 * Fires a page panel's signals, passing the panel along.
 */
#include "platform/xul/Panels.h"

namespace Tess::XUL {

PreAcceptPanel::~PreAcceptPanel() = default;
TabPanel::~TabPanel() = default;
SubDialog::~SubDialog() = default;

void TabPanel::show()
{
    const SmartPtr<TabPanel> self(this);
    visible_.emit(EventArg<Visible>(SmartPtr<Visible>(this)));
}

void TabPanel::preAccept()
{
    // PreAcceptPanel holds only a raw pointer, so this reference keeps the panel alive.
    const SmartPtr<TabPanel> self(this);
    preAccept_.emit(SmartPtr<PreAcceptPanel>(new PreAcceptPanel(this)));
}

} // namespace Tess::XUL

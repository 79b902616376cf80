/*
 * Looks up the page's tab panel and announces the finished document.
 */
#include "platform/xul/GUI.h"

#include "platform/xul/EffectPlugin.h"

namespace Tess::XUL {

GUI::~GUI() = default;
EffectPlugin::~EffectPlugin() = default;

TabPanel* GUI::panel() const noexcept
{
    // A panel of another type gives null too.
    return dynamic_cast<TabPanel*>(page_->panel());
}

void GUI::ready()
{
    guiReady_.emit(SmartPtr<GUI>(this));
}

} // namespace Tess::XUL

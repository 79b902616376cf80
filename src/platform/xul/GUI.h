#pragma once

#include "platform/core/Export.h"
#include "platform/core/RefCount.h"
#include "platform/core/Signal.h"
#include "platform/xul/Panels.h"
#include "platform/xul/Window.h"

#include <string_view>

namespace Tess::XUL {

// The GUI document of a settings UI: the page window the host shows. Its GUI
// signal fires once the page's elements exist, with the document itself.
class TESS_API GUI : public virtual RefCount, public SignalTarget {
public:
    explicit GUI(SmartPtr<Window> page) : page_(std::move(page)) {}
    ~GUI() override;

    const SmartPtr<Window>& page() const noexcept { return page_; }
    // The page element of that id; null when absent.
    SmartPtr<Visible> findElement(std::string_view id) const { return page_->findElement(id); }
    // The page element of that id as a T; null when absent or of another kind.
    template <class T>
    SmartPtr<T> findControl(std::string_view id) const
    {
        return page_->findControl<T>(id);
    }
    // The page's tab panel; null when the page has none.
    TabPanel* panel() const noexcept;

    Signal<SmartPtr<GUI>>& guiReady() noexcept { return guiReady_; }
    // The page is built: the GUI signal fires.
    void ready();

private:
    SmartPtr<Window> page_;
    Signal<SmartPtr<GUI>> guiReady_;
};

} // namespace Tess::XUL

#include "plugins/latentimagemarkpack/plugin/LatentImageMarkPackPlugin.h"

namespace Tess::XUL {
namespace {

constexpr char kDocumentPropertiesMode[] = "DocProp";

} // namespace

LatentImageMarkPackPlugin::LatentImageMarkPackPlugin(Host* host, const String& name, Settings configuration,
                                                     SmartPtr<RefCount> context)
    : UIPlugin(host, name, std::move(configuration), std::move(context)), PTPlugin(host)
{
}

// Members go in reverse order of declaration, then the PTPlugin part, then the
// UIPlugin part, whose SignalTarget disconnects every slot still aimed here.
LatentImageMarkPackPlugin::~LatentImageMarkPackPlugin() = default;

void LatentImageMarkPackPlugin::onUnloading() {}

void LatentImageMarkPackPlugin::attachGui(SmartPtr<GUI> gui)
{
    if (!isEnabled())
        return;
    if (host()->configuration().lookup(kHostUIMode) != Value(kDocumentPropertiesMode))
        return;
    gui_ = std::move(gui);
    gui_->guiReady().connect(this, &LatentImageMarkPackPlugin::onGuiReady);
}

UIHost* LatentImageMarkPackPlugin::uiHost() const
{
    return dynamic_cast<UIHost*>(host());
}

void LatentImageMarkPackPlugin::commit(const State::Transition& transition)
{
    uiHost()->commit(transition, 0, true);
}

} // namespace Tess::XUL

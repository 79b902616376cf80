/*
 * Stores what a plug-in was created with and hands it back unchanged, while the enabled flag stays
 * in the host's plug-in list and is read and written through the host.
 */
#include "platform/devlink/UIPlugin.h"

#include "platform/xul/GUI.h"

namespace Tess {

UIPlugin::UIPlugin(Host* host, const String& name, Settings configuration, SmartPtr<RefCount> context)
    : host_(host), name_(name), configuration_(std::move(configuration)), context_(std::move(context))
{
}

UIPlugin::~UIPlugin() = default;

void UIPlugin::onLoaded() {}
void UIPlugin::onUnloading() {}
void UIPlugin::attachGui(SmartPtr<XUL::GUI>) {}
void UIPlugin::detachGui() {}

const String& UIPlugin::name() const
{
    return name_;
}

Host* UIPlugin::host() const
{
    return host_;
}

const Settings& UIPlugin::configuration() const
{
    return configuration_;
}

bool UIPlugin::isEnabled() const noexcept
{
    // Without a host, or before the host lists this plug-in, the answer is false.
    return host_ != nullptr && host_->isPluginEnabled(*this);
}

void UIPlugin::setEnabled(bool enabled) noexcept
{
    if (host_ != nullptr)
        host_->setPluginEnabled(*this, enabled);
}

} // namespace Tess

// Stand-ins for the driver's companion plug-ins ("effect", "lip" and any
// other), so that a host on this machine has plug-ins to find beside ours.
// They answer to any name and do nothing; the one named "effect" is an
// EffectPlugin, whose pattern page the feature extends.
#include "platform/xul/EffectPlugin.h"
#include "platform/devlink/UIPlugin.h"

#include <new>
#include <type_traits>

namespace {

class CompanionPlugin final : public Tess::UIPlugin {
public:
    using Tess::UIPlugin::UIPlugin;
};

class EffectCompanionPlugin final : public Tess::UIPlugin, public Tess::XUL::EffectPlugin {
public:
    using Tess::UIPlugin::UIPlugin;
};

} // namespace

extern "C" __attribute__((visibility("default"))) Tess::IPlugin*
createPlugin(Tess::Host* host, Tess::Settings configuration, const Tess::String& name, void*,
             Tess::SmartPtr<Tess::RefCount> context)
{
    if (name == "effect")
        return new (std::nothrow) EffectCompanionPlugin(host, name, std::move(configuration), std::move(context));
    return new (std::nothrow) CompanionPlugin(host, name, std::move(configuration), std::move(context));
}

static_assert(std::is_same_v<decltype(&createPlugin), Tess::CreatePluginFunction>,
              "createPlugin must have the host's factory type");

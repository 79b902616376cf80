// The driver plug-in factory export.
#include "elipGenerateOPS.h"

#include "plugins/latentimagemarkpack/plugin/LatentImageMarkPackPlugin.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"

#include <new>
#include <type_traits>

#define LIM_EXPORT extern "C" ELIP_GENERATE_OPS_API

// Creates the plug-in "latentimagemarkpack" (the name must match exactly, 19
// bytes, case-sensitive), or gives null. The configuration and the context are
// ended here in every outcome; the created plug-in keeps copies of its own.
// An exception of the construction passes to the host.
LIM_EXPORT Tess::IPlugin* createPlugin(Tess::Host* host, Tess::Settings configuration, const Tess::String& name,
                                       void* /*reserved*/, Tess::SmartPtr<Tess::RefCount> context)
{
    Tess::XUL::LatentImageMarkPackPlugin* plugin = nullptr;
    if (name == kPluginName)
        plugin = new (std::nothrow) Tess::XUL::LatentImageMarkPackPlugin(host, name, configuration, context);
    configuration.end();
    context = Tess::SmartPtr<Tess::RefCount>();
    return plugin;
}

static_assert(std::is_same_v<decltype(&createPlugin), Tess::CreatePluginFunction>,
              "createPlugin must have the host's factory type");

#pragma once

#include "platform/core/Export.h"
#include "platform/host/IPlugin.h"

namespace Tess::XUL {

// The driver's companion plug-in "effect", whose pattern page the feature extends.
class TESS_API EffectPlugin : public virtual IPlugin {
public:
    ~EffectPlugin() override;
};

} // namespace Tess::XUL

#pragma once

#include "platform/Export.h"
#include "platform/IPlugin.h"
#include "platform/RefCount.h"
#include "platform/Signal.h"

namespace Tess::XUL {

// The GUI document of a settings UI: the pages of the driver's dialog.
class TESS_API GUI : public virtual RefCount, public SignalTarget {
public:
    ~GUI() override;
};

// An element of a page that can be found by id.
class TESS_API Visible : public virtual RefCount, public SignalTarget {
public:
    ~Visible() override;
};

class TESS_API ComboBox : public Visible {
public:
    ~ComboBox() override;
};

class TESS_API Button : public Visible {
public:
    ~Button() override;
};

class TESS_API CheckBox : public Visible {
public:
    ~CheckBox() override;
};

// The companion plug-in "effect", whose pattern page the feature extends.
class TESS_API EffectPlugin : public virtual IPlugin {
public:
    ~EffectPlugin() override;
};

} // namespace Tess::XUL

/*
 * Defines the virtual destructors out of line, so they are emitted in one translation unit.
 */
#include "platform/XulElements.h"

namespace Tess::XUL {

GUI::~GUI() = default;
Visible::~Visible() = default;
ComboBox::~ComboBox() = default;
Button::~Button() = default;
CheckBox::~CheckBox() = default;
EffectPlugin::~EffectPlugin() = default;

} // namespace Tess::XUL

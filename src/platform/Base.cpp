#include "platform/Base.h"

namespace Tess {

Base::~Base() = default;

} // namespace Tess

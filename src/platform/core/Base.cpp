#include "platform/core/Base.h"

namespace Tess {

Base::~Base() = default;

} // namespace Tess

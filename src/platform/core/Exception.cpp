#include "platform/core/Exception.h"

namespace Tess {

// Out of line, so that every library sees one type for each.
Exception::~Exception() = default;
RegistryError::~RegistryError() = default;
ResourceError::~ResourceError() = default;
DomError::~DomError() = default;
SuppressSignal::~SuppressSignal() = default;

} // namespace Tess

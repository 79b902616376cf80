#pragma once

#include "platform/core/Export.h"

#include <cstdint>
#include <string_view>

namespace Tess {

// Reads a decimal integer the way formatted stream input reads an int:
// leading white space is skipped, one optional sign is accepted, digits are
// read up to the first other character and the rest is ignored. Returns false
// (leaving `value` untouched) when there are no digits or the number does not
// fit in 32 bits.
TESS_API bool readStreamInt(std::string_view text, std::int32_t& value);

} // namespace Tess

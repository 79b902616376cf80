/*
 * Parses an integer prefix through a string stream.
 */
#include "platform/text/StreamInt.h"

#include <locale>
#include <sstream>
#include <string>

namespace Tess {

bool readStreamInt(std::string_view text, std::int32_t& value)
{
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    std::int32_t number = 0;
    in >> number;
    if (in.fail())
        return false;
    // Written only after the check, since an overflowing read stores a limit in number.
    value = number;
    return true;
}

} // namespace Tess

/*
 * Serialises UTF-16 text unit by unit, low byte first; surrogates are not checked for pairing.
 */
#include "platform/text/Charset.h"

#include "common/ByteOrder.h"

namespace Tess::Platform {

String toUtf16LittleEndian(std::u16string_view wide)
{
    String bytes;
    bytes.reserve(wide.size() * 2);
    for (const char16_t unit : wide)
        AppendLe16(bytes, unit);
    return bytes;
}

} // namespace Tess::Platform

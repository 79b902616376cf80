#include "platform/text/Charset.h"

#include "common/ByteOrder.h"
#include "platform/text/CodePoint.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace Tess::Platform {
namespace {

// Bytes of the input character at `in` that iconv refused, so that it can be
// stepped over as one character.
std::size_t refusedCharacterSize(bool utf16, const char* in, std::size_t left)
{
    if (!utf16)
        return 1;  // a malformed or unmappable UTF-8 lead byte: skip it alone
    if (left < 2)
        return left;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(in);
    if (isHighSurrogate(ReadLe16(bytes)) && left >= 4 && isLowSurrogate(ReadLe16(bytes + 2)))
        return 4;  // a whole surrogate pair
    return 2;
}

} // namespace

bool convertCharset(const char* from, const char* to, std::string_view input,
                    std::string_view replacement, String& out)
{
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;

    const bool utf16 = std::strcmp(from, "UTF-16LE") == 0;
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // EILSEQ (unmappable or malformed) or EINVAL (cut short at the end).
        const std::size_t skip = error == EINVAL ? inLeft : refusedCharacterSize(utf16, in, inLeft);
        out.append(replacement.data(), replacement.size());
        in += skip;
        inLeft -= skip;
    }
    // Flush any shift state of the target charset.
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return true;
}

} // namespace Tess::Platform

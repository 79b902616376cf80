/*
 * Converts between UTF-8 and UTF-16 through a little-endian byte string, built and taken apart by
 * shifts so that the machine's own byte order does not matter.
 */
#include "platform/TextConversion.h"

#include "platform/Iconv.h"

namespace Tess {

WString toWide(std::string_view narrow)
{
    // The array has no terminating zero, so its length of 2 is passed explicitly.
    static constexpr char kReplacement[] = {'\xFD', '\xFF'};  // U+FFFD, UTF-16LE
    String bytes;
    Platform::convertCharset("UTF-8", "UTF-16LE", narrow, std::string_view(kReplacement, 2), bytes);
    WString wide(bytes.size() / 2, u'\0');
    // Bytes AC 20 give 0x20AC. The unsigned casts keep a byte above 0x7F from being sign-extended
    // over the other half.
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return wide;
}

String toNarrow(std::u16string_view wide)
{
    String bytes(wide.size() * 2, '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
    }
    String narrow;
    Platform::convertCharset("UTF-16LE", "UTF-8", bytes, "\xEF\xBF\xBD", narrow);
    return narrow;
}

} // namespace Tess

/*
 * Turns a name into ASCII text fit for a directory or key, then cuts long text into nested pieces.
 * Encoding comes first, since the cut counts bytes and may fall inside a '%' group.
 */
#include "platform/settings/RegistryNames.h"

#include <utility>

namespace Tess::Platform {

namespace {

bool keptAsIs(char16_t unit, UpperCase upperCase)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-' ||
           (upperCase == UpperCase::Kept && unit >= u'A' && unit <= u'Z');
}

} // namespace

String encodeRegistryName(std::u16string_view name, UpperCase upperCase)
{
    // A lone '%' cannot clash with another name, whose every '%' is followed by four digits.
    if (name.empty())
        return String("%");
    static constexpr char kHex[] = "0123456789ABCDEF";
    String encoded;
    encoded.reserve(name.size());
    for (const char16_t unit : name) {
        if (keptAsIs(unit, upperCase)) {
            encoded += static_cast<char>(unit);
            continue;
        }
        encoded += '%';
        for (int shift = 12; shift >= 0; shift -= 4)
            encoded += kHex[(unit >> shift) & 0xF];
    }
    return encoded;
}

void appendRegistryNamePieces(Vector<String>& pieces, std::string_view encoded)
{
    // 450 bytes give two pieces of '+' and 199 bytes, then the remaining 52; exactly 200 stay
    // whole. The rest is never empty, as more than 200 less 199 leaves at least 2.
    while (encoded.size() > kMaxRegistryPieceBytes) {
        String piece("+");
        piece += encoded.substr(0, kMaxRegistryPieceBytes - 1);
        pieces.push_back(std::move(piece));
        encoded.remove_prefix(kMaxRegistryPieceBytes - 1);
    }
    pieces.emplace_back(encoded);
}

} // namespace Tess::Platform

#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <string_view>

// How the registry turns printer and entry names into names its store can
// hold, on both sides. Inside the framework library only.
namespace Tess::Platform {

// Whether upper-case letters A-Z stand for themselves in an encoded name.
// A store that compares names case-insensitively (keys of the Windows
// registry) encodes them, so that "Printer" and "printer" stay two keys.
enum class UpperCase { Kept, Encoded };

// The name's UTF-16 code units, where a-z, 0-9, '_', '-' (and A-Z when kept)
// stand for themselves and every other unit is '%' and four upper-case hex
// digits: "a/b" is "a%002Fb", an unpaired surrogate keeps its own form. The
// empty name is "%". Distinct names give distinct results, and with A-Z
// encoded, results that differ only in the case of their letters too.
String encodeRegistryName(std::u16string_view name, UpperCase upperCase);

// Longest piece a store keeps an encoded name in (bytes, ASCII): a Linux file
// name with the ".XXXXXX" of a temporary file stays well below NAME_MAX
// (255), a Windows key name below its 255 characters.
constexpr std::size_t kMaxRegistryPieceBytes = 200;

// Appends the pieces an encoded name is kept in, one directory or key each:
// '+' and the next 199 bytes for each piece but the last, which is the rest
// (1 to 200 bytes) as it is. No encoded name holds '+' or '.', so the pieces
// of a long name never equal a short name, an entry or a temporary file.
void appendRegistryNamePieces(Vector<String>& pieces, std::string_view encoded);

} // namespace Tess::Platform

#pragma once

// How a refused document is reported, worded once for every platform side's
// parser and for the shared checks: "<source>: XML error at byte N: <what>".

#include <cstddef>
#include <string>
#include <string_view>

namespace Tess::Dom {

// Raises DomError; source (a path, or empty) starts the message, offset is
// in bytes from the start of the document text.
[[noreturn]] void refuse(std::string_view source, std::size_t offset, std::string_view what);

// A piece of document text fit for a one-line message: at most 32 bytes,
// control characters shown as '?'.
std::string excerpt(std::string_view text);

// The reasons, for the cases more than one place reports.
inline constexpr std::string_view kDoctypeRefused =
    "DOCTYPE refused (no entity or type declarations are accepted)";
inline constexpr std::string_view kLateDeclaration = "XML declaration not at the start of the document";
inline constexpr std::string_view kLessThanInAttribute = "'<' in an attribute value";
inline constexpr std::string_view kCdataEndInText = "']]>' in text";
inline constexpr std::string_view kBareAmpersand = "'&' that starts no reference";
inline constexpr std::string_view kTextOutsideDocument = "text outside the document element";
inline constexpr std::string_view kSecondDocumentElement = "a second document element";
// pugixml's words for an end tag that closes no open element, or an element
// the text leaves open.
inline constexpr std::string_view kTagsMismatch = "Start-end tags mismatch";
std::string controlCharacterRefused(char c);
// body: what stands between '&' and ';'.
std::string entityReferenceRefused(std::string_view body);
std::string characterReferenceRefused(std::string_view body);
std::string attributeGivenTwice(std::string_view name);
std::string nestedTooDeep();

} // namespace Tess::Dom

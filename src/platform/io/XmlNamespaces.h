#pragma once

// The namespaces of a PrintTicket, known by their usual prefixes: the Print
// Schema's own two and the two of XML Schema its values use.

#include <string_view>

namespace Tess {

// A namespace and the prefix it goes by.
struct KnownNamespace {
    std::string_view prefix;
    std::string_view uri;
};

inline constexpr KnownNamespace kPrintSchemaFramework{
    "psf", "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"};
inline constexpr KnownNamespace kPrintSchemaKeywords{
    "psk", "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"};
inline constexpr KnownNamespace kXmlSchemaInstance{"xsi", "http://www.w3.org/2001/XMLSchema-instance"};
inline constexpr KnownNamespace kXmlSchema{"xsd", "http://www.w3.org/2001/XMLSchema"};

// All four, in the order a PrintTicket declares them.
inline constexpr KnownNamespace kTicketNamespaces[] = {kPrintSchemaFramework, kPrintSchemaKeywords,
                                                       kXmlSchemaInstance, kXmlSchema};

// The namespace of the prefix "xml", bound without a declaration.
inline constexpr std::string_view kXmlNamespaceUri = "http://www.w3.org/XML/1998/namespace";

} // namespace Tess

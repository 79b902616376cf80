/*
 * Picks the ANSI code page and converts text to and from numbered code pages. Each conversion
 * turns the number into a charset name and leaves the work to convertCharset(), whose result it
 * passes on. wideToAnsi() looks the code page up anew on each call, so a changed environment
 * variable takes effect at once.
 */
#include "platform/text/AnsiCodePage.h"

#include "platform/text/CodePoint.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/Charset.h"

#include <cstdlib>
#include <string>

namespace Tess::Platform {
namespace {

constexpr unsigned kUtf8CodePage = 65001;
constexpr unsigned kLargestCodePage = 65535;

// Decimal digits only, no sign or blanks, 1 to 65535; anything else is unparsable.
bool parseCodePage(const char* text, unsigned& codePage)
{
    if (text == nullptr || *text == '\0')
        return false;
    unsigned long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        // Checking after every digit keeps value at 655359 or less, so a long digit string cannot
        // overflow it.
        if (value > kLargestCodePage)
            return false;
    }
    if (value == 0)
        return false;
    // Stored only on success; a rejected text leaves the caller's number untouched.
    codePage = static_cast<unsigned>(value);
    return true;
}

std::string charsetOf(unsigned codePage)
{
    // For example, 1252 becomes "CP1252".
    return codePage == kUtf8CodePage ? std::string("UTF-8") : "CP" + std::to_string(codePage);
}

} // namespace

unsigned ansiCodePage()
{
    unsigned codePage = 0;
    if (!parseCodePage(std::getenv("LIM_ANSI_CODEPAGE"), codePage))
        return systemAnsiCodePage();
    return codePage;
}

char ansiDefaultChar()
{
    return '?';
}

bool wideToCodePage(unsigned codePage, std::u16string_view wide, char replacement, String& out)
{
    out.clear();
    const std::string charset = charsetOf(codePage);
    // The one-byte view refers to the parameter itself, so it holds only during this call.
    return convertCharset("UTF-16LE", charset.c_str(), toUtf16LittleEndian(wide), std::string_view(&replacement, 1),
                          out);
}

bool wideToAnsi(std::u16string_view wide, char replacement, String& out)
{
    return wideToCodePage(ansiCodePage(), wide, replacement, out);
}

bool codePageToNarrow(unsigned codePage, std::string_view bytes, String& out)
{
    return convertCharset(charsetOf(codePage).c_str(), "UTF-8", bytes, kReplacementUtf8, out);
}

} // namespace Tess::Platform

#include "platform/text/Charset.h"

#include "common/ByteOrder.h"
#include "platform/text/CodePoint.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <windows.h>

namespace Tess::Platform {
namespace {

constexpr char kUtf16[] = "UTF-16LE";

// The code page a charset name stands for: "UTF-8", or "CP" and a number.
std::optional<UINT> codePageOf(const char* charset)
{
    if (std::strcmp(charset, "UTF-8") == 0)
        return CP_UTF8;
    if (std::strncmp(charset, "CP", 2) != 0 || charset[2] == '\0')
        return std::nullopt;
    char* end = nullptr;
    const unsigned long number = std::strtoul(charset + 2, &end, 10);
    if (*end != '\0' || number == 0 || number > 65535 || !IsValidCodePage(static_cast<UINT>(number)))
        return std::nullopt;
    return static_cast<UINT>(number);
}

// UTF-16 from the bytes of a code page; a byte sequence that is not a
// character of it becomes U+FFFD (the system's own replacement).
std::u16string decode(UINT codePage, std::string_view bytes)
{
    std::u16string wide;
    if (bytes.empty())
        return wide;
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(wide.data()), length);
    return wide;
}

std::u16string fromUtf16Bytes(std::string_view bytes)
{
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        wide.push_back(static_cast<char16_t>(ReadLe16(reinterpret_cast<const std::uint8_t*>(bytes.data() + at))));
    return wide;
}

// One character (a surrogate pair whole) at a time, so that each one the code
// page lacks becomes `replacement` once, as the POSIX side does. No flags:
// the system's best-fit mapping gives a character the code page has where
// there is one (U+0100, A with macron, is "A" in 1252), as Windows programs
// convert; only what has none becomes `replacement`.
void encode(UINT codePage, std::u16string_view wide, std::string_view replacement, String& out)
{
    for (std::size_t at = 0; at < wide.size();) {
        const std::size_t size =
            at + 1 < wide.size() && isHighSurrogate(wide[at]) && isLowSurrogate(wide[at + 1]) ? 2 : 1;
        const auto* unit = reinterpret_cast<const wchar_t*>(wide.data() + at);
        char bytes[8];
        BOOL lacking = FALSE;
        const bool utf8 = codePage == CP_UTF8;
        const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : 0;
        const int written = WideCharToMultiByte(codePage, flags, unit, static_cast<int>(size), bytes, sizeof bytes,
                                                nullptr, utf8 ? nullptr : &lacking);
        if (written <= 0 || lacking)
            out.append(replacement.data(), replacement.size());
        else
            out.append(bytes, static_cast<std::size_t>(written));
        at += size;
    }
}

} // namespace

bool convertCharset(const char* from, const char* to, std::string_view input,
                    std::string_view replacement, String& out)
{
    out.clear();
    const bool fromUtf16 = std::strcmp(from, kUtf16) == 0;
    const bool toUtf16 = std::strcmp(to, kUtf16) == 0;
    const std::optional<UINT> fromPage = fromUtf16 ? std::optional<UINT>(0) : codePageOf(from);
    const std::optional<UINT> toPage = toUtf16 ? std::optional<UINT>(0) : codePageOf(to);
    if (!fromPage || !toPage)
        return false;
    const std::u16string wide = fromUtf16 ? fromUtf16Bytes(input) : decode(*fromPage, input);
    if (toUtf16) {
        out = toUtf16LittleEndian(wide);
        return true;
    }
    encode(*toPage, wide, replacement, out);
    return true;
}

} // namespace Tess::Platform

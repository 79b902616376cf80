#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <string_view>

namespace Tess::Platform {

// The system ANSI code page: a Windows code-page number (1252, 932, 936, 949,
// 950, 1250 ...) taken from the environment variable LIM_ANSI_CODEPAGE on every
// call. Unset, or anything but a decimal number from 1 to 65535, gives the
// system's own (systemAnsiCodePage: GetACP on Windows, 1252 elsewhere).
// The number is not checked against the known code pages; a code page the
// converter does not know shows as a failed conversion.
TESS_API unsigned ansiCodePage();

// The default character of the ANSI code page: what a character the code page
// lacks is replaced with when the caller names no other. '?' for every code page.
TESS_API char ansiDefaultChar();

// Converts UTF-16 text to code page `codePage` (65001 is UTF-8). Every
// character the code page lacks, a surrogate pair counting as one character,
// and every unpaired surrogate becomes the single byte `replacement`; the
// characters it has keep all their bytes (a double-byte character stays whole).
// A U+0000 in `wide` gives a zero byte in `out`.
// Returns false, leaving `out` empty, when the code page is unknown.
TESS_API bool wideToCodePage(unsigned codePage, std::u16string_view wide, char replacement, String& out);

// wideToCodePage with the system ANSI code page.
TESS_API bool wideToAnsi(std::u16string_view wide, char replacement, String& out);

// Converts text in code page `codePage` to the framework's narrow form
// (UTF-8). Bytes that are not a character of the code page become U+FFFD.
// Returns false, leaving `out` empty, when the code page is unknown.
TESS_API bool codePageToNarrow(unsigned codePage, std::string_view bytes, String& out);

} // namespace Tess::Platform

#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <string_view>

namespace Tess {

// The length of the longest prefix of `text` that is well-formed UTF-8 (no
// overlong forms, no surrogates, nothing past U+10FFFF). When `cutAtEnd` is
// given it tells whether the rest is only the start of one character that
// the end of the text cut short (e.g. a field that kept its first bytes).
TESS_API std::size_t wellFormedUtf8Length(std::string_view text, bool* cutAtEnd = nullptr) noexcept;

// Whether `text` is well-formed UTF-8 throughout, so that converting it
// loses nothing.
inline bool isWellFormedUtf8(std::string_view text) noexcept
{
    return wellFormedUtf8Length(text) == text.size();
}

// Whether every surrogate in `wide` is paired, so that converting it to
// UTF-8 loses nothing.
TESS_API bool isWellFormedUtf16(std::u16string_view wide) noexcept;

// Narrow (UTF-8, the framework's form) to wide (UTF-16). Malformed bytes
// become U+FFFD. ASCII text comes back unchanged through toNarrow(toWide(t)).
TESS_API WString toWide(std::string_view narrow);

// Wide (UTF-16) to narrow (UTF-8). An unpaired surrogate becomes U+FFFD.
TESS_API String toNarrow(std::u16string_view wide);

} // namespace Tess

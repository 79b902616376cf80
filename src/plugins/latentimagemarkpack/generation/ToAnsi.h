#pragma once

#include "platform/core/FrameAllocator.h"

// Re-encodes a narrow text in the framework's form (UTF-8) to the system ANSI
// code page, with the code page's default character '?' for every character
// it lacks (a surrogate pair counts as one). The result ends at the first zero
// byte of the conversion. When the conversion gives no bytes at all (an empty
// text, or a code page the system does not know) the text comes back unchanged.
Tess::String toAnsi(const Tess::String& text);

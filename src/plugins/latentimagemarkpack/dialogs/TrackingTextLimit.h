#pragma once

#include "platform/core/FrameAllocator.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <cstddef>

// The supplementary tracking text keeps at most this many bytes in the ANSI
// code page: what its slot of the tracking record holds (32).
constexpr std::size_t kMaxTrackingTextBytes = TrackingRecord::kTrackingBytes;

// Shortens `text` from its end, whole characters at a time (a surrogate pair
// is one character), until it measures at most `maxBytes` in the system ANSI
// code page, where a character the code page lacks counts as its one-byte
// default character. Returns true when it shortened the text. A text that
// fits, an empty text, or a code page the system does not know leaves the
// text as it is.
bool LimitToAnsiBytes(Tess::WString& text, std::size_t maxBytes);

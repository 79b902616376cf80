#pragma once

#include "platform/core/FrameAllocator.h"
#include "platform/host/IPlugin.h"

#include <string_view>

// A display text as the user sees it: "$IDS_NONE;" is the empty text, another
// text beginning with "$" is a string-bundle key resolved by the UI services
// of the plug-in's host, and any other text stays as it is.
Tess::WString localiseText(const Tess::IPlugin& plugin, std::u16string_view text);

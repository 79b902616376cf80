#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstdint>

// The nine generation values the assistant passes on, with their defaults.
struct AssistantValues {
    std::int32_t modelIndex = 1;     // "/m="
    std::int32_t darkPattern = 0;    // "/d="
    Tess::String trackingText;       // "/s="
    Tess::String outputPath;         // "/p=", narrow; made wide for the call
    Tess::String serialNumber;       // "/n="
    Tess::String extraText;          // "/j="
    std::int32_t pageWidth = 0;      // "/w="
    std::int32_t pageHeight = 0;     // "/h="
    std::int32_t landscape = 0;      // "/o="
};

// Reads the switches, in order, into `values` (which should start at the defaults).
// An argument counts when it begins with one of the case-sensitive markers
// "/m=", "/d=", "/s=", "/p=", "/n=", "/j=", "/w=", "/h=", "/o="; others are
// ignored. A later switch replaces an earlier one unless its value is empty.
// Numbers are read as formatted stream input reads an int (leading blanks,
// optional sign, digits up to the first other character).
// Returns false with a one-line message in `error` when a numeric value has no
// leading integer or does not fit in 32 bits, or when the output path is not
// well-formed UTF-8 (its conversion would name another file).
bool ParseSwitches(int count, const char* const* arguments, AssistantValues& values, Tess::String& error);

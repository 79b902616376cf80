#pragma once

#include "platform/system/Palette.h"

#include <cstdint>
#include <optional>

// A logical palette (version 0x300) with one entry per colour-table entry of
// a packed DIB (40-byte info header or 12-byte core header): red, green and
// blue copied, flags 0. The entry count is the low 16 bits of biClrUsed when
// biClrUsed is not 0, otherwise 2, 16 or 256 for 1, 4 or 8 bits per pixel; a
// core header always counts by its bit count. Other depths, a count of 0 and a
// null header give no palette. The colour table is not bounds-checked.
std::optional<Tess::Platform::Palette> CreateDibPalette(const std::uint8_t* header);

// Looks for the colour-table index of the grey level `grey` (red = green =
// blue = grey) in a 1-bit or 8-bit DIB whose palette holds exactly 2^depth
// entries; other DIBs fail. Every entry is compared in order and each match
// overwrites `index`, so the last matching entry wins; when none matches,
// `index` keeps the caller's value and the call still succeeds.
bool FindPaletteIndex(const std::uint8_t* header, std::uint8_t grey, std::int32_t& index);

#pragma once

#include <cstdint>

// Set bits of a word, counted in a few arithmetic steps: the compiler's
// builtin becomes a library call on targets built without the POPCNT
// instruction, which the readers' inner loops cannot afford.
constexpr int BitCount(std::uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

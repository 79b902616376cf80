#pragma once

#include <cstddef>
#include <cstdint>

// The one packer of the format. A string of symbols of w bits (1 to 8, one
// symbol per byte, only the low w bits used) is read as one bit string: the
// first symbol's most significant bit first, then down to its bit 0, then the
// next symbol. The same string can be cut into symbols of another width:
// bytes into 3-bit symbols (the payload stream), 3-bit symbols into bytes (the
// reader's payload), symbols into single bits (modules) and back.

// Bit `bit` of the string, 0 or 1; 0 past the last symbol.
inline int BitOfSymbols(const std::uint8_t* symbols, std::size_t count, int bitsPerSymbol, std::size_t bit)
{
    const auto width = static_cast<std::size_t>(bitsPerSymbol);
    const std::size_t index = bit / width;
    if (index >= count)
        return 0;
    return (symbols[index] >> (width - 1 - bit % width)) & 1;
}

// How many `toBits`-bit symbols the string of `count` `fromBits`-bit symbols
// gives from bit `firstBit` on, the last one completed with zero bits:
// ceil((count * fromBits - firstBit) / toBits). 0 when firstBit lies past the end.
std::size_t RepackedCount(std::size_t count, int fromBits, std::size_t firstBit, int toBits);

// Writes `toCount` symbols of `toBits` bits, cut from the string of `count`
// symbols of `fromBits` bits from bit `firstBit` on; bits past the end of the
// string are 0. Throws std::invalid_argument for a width outside 1 .. 8.
void RepackSymbols(const std::uint8_t* from, std::size_t count, int fromBits, std::size_t firstBit,
                   std::uint8_t* to, std::size_t toCount, int toBits);

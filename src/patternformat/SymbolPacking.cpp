/*
 * Recuts a string of symbols to another bit width one bit at a time, so neither width has to
 * divide the other.
 */
#include "patternformat/SymbolPacking.h"

#include <stdexcept>

namespace {

constexpr int kByteBits = 8;

void CheckWidth(int bits)
{
    if (bits < 1 || bits > kByteBits)
        throw std::invalid_argument("RepackSymbols: a symbol has 1 to 8 bits");
}

} // namespace

std::size_t RepackedCount(std::size_t count, int fromBits, std::size_t firstBit, int toBits)
{
    const std::size_t totalBits = count * static_cast<std::size_t>(fromBits);
    // Without this return the unsigned subtraction below would wrap to a huge count.
    if (firstBit >= totalBits)
        return 0;
    const auto width = static_cast<std::size_t>(toBits);
    // Two bytes cut into 3-bit symbols give (16 + 2) / 3 = 6, the last holding one real bit and
    // two zeros.
    return (totalBits - firstBit + width - 1) / width;
}

void RepackSymbols(const std::uint8_t* from, std::size_t count, int fromBits, std::size_t firstBit,
                   std::uint8_t* to, std::size_t toCount, int toBits)
{
    CheckWidth(fromBits);
    CheckWidth(toBits);
    std::size_t bit = firstBit;
    for (std::size_t i = 0; i < toCount; ++i) {
        unsigned value = 0;
        for (int b = 0; b < toBits; ++b, ++bit)
            value = value << 1 | static_cast<unsigned>(BitOfSymbols(from, count, fromBits, bit));
        to[i] = static_cast<std::uint8_t>(value);
    }
}

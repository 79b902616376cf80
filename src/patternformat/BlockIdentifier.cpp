/*
 * Computes the check byte over a block's payload chunk and converts block identifiers to and from
 * their symbols.
 */
#include "patternformat/BlockIdentifier.h"

std::uint8_t CheckByte(const std::uint8_t* payload, std::size_t size, int offset)
{
    // Offset 20 lies in chunk 20 / 16 = 1, so bytes 6 to 11 are covered.
    const std::size_t first = kCheckChunkBytes * (static_cast<std::size_t>(offset) / kCheckChunkSymbols);
    std::uint8_t check = kCheckSeed;
    for (std::size_t i = first; i < first + kCheckChunkBytes; ++i)
        check = static_cast<std::uint8_t>(check ^ (i < size ? payload[i] : 0u));
    return check;
}

std::array<std::uint8_t, kIdentifierSymbols> IdentifierSymbols(std::uint32_t identifier)
{
    std::array<std::uint8_t, kIdentifierSymbols> symbols{};
    for (int i = 0; i < kIdentifierSymbols; ++i) {
        // Shifts run 15, 12, down to 0: identifier 426 gives 0, 0, 0, 6, 5, 2.
        const int shift = kSymbolBits * (kIdentifierSymbols - 1 - i);
        symbols[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((identifier >> shift) & kSymbolMask);
    }
    return symbols;
}

std::uint32_t IdentifierFromSymbols(const std::array<std::uint8_t, kIdentifierSymbols>& symbols)
{
    std::uint32_t identifier = 0;
    // Masking keeps stray high bits out of the symbols already shifted up.
    for (std::uint8_t symbol : symbols)
        identifier = identifier << kSymbolBits | (symbol & static_cast<std::uint32_t>(kSymbolMask));
    return identifier;
}

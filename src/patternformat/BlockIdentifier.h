#pragma once

#include "patternformat/SymbolField.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Block identifier: the first data positions of every data block, six 3-bit
// symbols, most significant first, holding 18 bits:
//   offset * 256 + check byte
// where offset is the stream offset of the block's first payload symbol and
// the check byte is the XOR of the six payload bytes its 16-symbol chunk comes
// from, XORed with 0xAA.

constexpr int kIdentifierSymbols = 6;
constexpr int kIdentifierBits = kIdentifierSymbols * kSymbolBits;
constexpr int kCheckByteBits = 8;
// Stream offsets 0 .. 1023 fit the identifier.
constexpr int kStreamOffsetLimit = 1 << (kIdentifierBits - kCheckByteBits);
// A check byte covers a chunk of 16 symbols, which are six bytes of the payload.
constexpr int kCheckChunkSymbols = 16;
constexpr std::size_t kCheckChunkBytes = kCheckChunkSymbols * kSymbolBits / 8;
constexpr std::uint8_t kCheckSeed = 0xAA;

// The check byte of a block at stream offset `offset` over the payload bytes
// (size bytes at `payload`; bytes past them count as 0): the XOR of bytes
// 6 * (offset / 16) .. + 5 and 0xAA.
std::uint8_t CheckByte(const std::uint8_t* payload, std::size_t size, int offset);

constexpr std::uint32_t MakeBlockIdentifier(int offset, std::uint32_t checkByte)
{
    return static_cast<std::uint32_t>(offset) * (1u << kCheckByteBits) + checkByte;
}
constexpr int IdentifierOffset(std::uint32_t identifier)
{
    return static_cast<int>(identifier >> kCheckByteBits);
}
constexpr int IdentifierCheckByte(std::uint32_t identifier)
{
    return static_cast<int>(identifier & ((1u << kCheckByteBits) - 1));
}

// The identifier's six symbols, bits 17-15 first.
std::array<std::uint8_t, kIdentifierSymbols> IdentifierSymbols(std::uint32_t identifier);

// The identifier from its six symbols (only their low 3 bits are used).
std::uint32_t IdentifierFromSymbols(const std::array<std::uint8_t, kIdentifierSymbols>& symbols);

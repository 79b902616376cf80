#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <cstdint>

// An append-only buffer of symbols, one per byte, read back one bit at a time:
// each symbol from its most significant bit (bit bitsPerSymbol - 1) down to
// bit 0, then the next symbol (patternformat/SymbolPacking.h). Reading past
// the last symbol gives 0.
// Not thread-safe.
class BitReader {
public:
    // bitsPerSymbol: 1 to 8 (std::invalid_argument otherwise).
    explicit BitReader(int bitsPerSymbol = 3);

    // Appends symbols; only their low bitsPerSymbol bits are read.
    // Throws std::bad_alloc when the buffer cannot grow.
    void Append(std::uint8_t symbol);
    void Append(const std::uint8_t* symbols, std::size_t count);

    // The next bit, 0 or 1.
    int ReadBit();

    std::size_t SymbolCount() const { return symbols_.size(); }
    const Tess::Vector<std::uint8_t>& Symbols() const { return symbols_; }
    // Bits read so far (including reads past the end).
    std::size_t BitsRead() const { return bitsRead_; }

private:
    int bitsPerSymbol_;
    Tess::Vector<std::uint8_t> symbols_;
    std::size_t bitsRead_ = 0;
};

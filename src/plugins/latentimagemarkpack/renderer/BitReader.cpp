/*
 * Keeps appended symbols unpacked, one per byte, and leaves finding a bit to BitOfSymbols, which
 * gets the whole buffer and a running bit number.
 */
#include "plugins/latentimagemarkpack/renderer/BitReader.h"

#include "patternformat/SymbolPacking.h"

#include <stdexcept>

BitReader::BitReader(int bitsPerSymbol) : bitsPerSymbol_(bitsPerSymbol)
{
    if (bitsPerSymbol < 1 || bitsPerSymbol > 8)
        throw std::invalid_argument("BitReader: bits per symbol must be 1 to 8");
}

void BitReader::Append(std::uint8_t symbol)
{
    symbols_.push_back(symbol);
}

void BitReader::Append(const std::uint8_t* symbols, std::size_t count)
{
    symbols_.insert(symbols_.end(), symbols, symbols + count);
}

int BitReader::ReadBit()
{
    // Counts reads past the end too, so symbols appended afterwards lose that many leading bits.
    return BitOfSymbols(symbols_.data(), symbols_.size(), bitsPerSymbol_, bitsRead_++);
}

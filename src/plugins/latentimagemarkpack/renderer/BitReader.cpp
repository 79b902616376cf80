#include "plugins/latentimagemarkpack/renderer/BitReader.h"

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
    const std::size_t bitsPerSymbol = static_cast<std::size_t>(bitsPerSymbol_);
    const std::size_t index = bitsRead_ / bitsPerSymbol;
    const std::size_t bitInSymbol = bitsRead_ % bitsPerSymbol;
    ++bitsRead_;
    if (index >= symbols_.size())
        return 0;
    const std::size_t shift = bitsPerSymbol - 1 - bitInSymbol;
    return (symbols_[index] >> shift) & 1;
}

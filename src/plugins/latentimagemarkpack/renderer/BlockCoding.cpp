#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"

#include "plugins/latentimagemarkpack/renderer/BitReader.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/spis/EnDe_Code.h"

#include <iterator>
#include <new>
#include <stdexcept>

namespace {

// Codeword shapes: length n, data symbols k, parity symbols (roots) n - k.
constexpr CodewordShape kCodewordShapes[] = {
    {3, 1, 2},
    {4, 2, 2},
    {5, 3, 2},
    {6, 4, 2},
    {7, 3, 4},
};

constexpr int kMinBlockSymbols = 3;
constexpr int kMaxBlockSymbols = 48;
constexpr int kSymbolBits = 3;
constexpr int kFieldPolynomial = 0xB;  // x^3 + x + 1
constexpr int kFirstRoot = 1;
constexpr int kPrimitive = 1;
constexpr int kIdentifierSymbols = 6;  // 18 bits
constexpr int kGroupMapSymbols = 16;   // 7 + 4 + 5 coded symbols, 48 bits

bool IsCodewordLength(int length)
{
    return length >= kCodewordShapes[0].length && length <= kCodewordShapes[std::size(kCodewordShapes) - 1].length;
}

// Encodes the codewords of `split` one after the other; each data position
// takes the next value of `nextData`. Appends every codeword, data then
// parity, to `reader`.
template <class NextData>
void AppendCodewords(const CodewordSplit& split, NextData nextData, BitReader& reader)
{
    for (int c = 0; c < split.count; ++c) {
        const CodewordShape shape = ShapeOfCodeword(split.lengths[c]);
        Tess::Vector<std::uint8_t> codeword(static_cast<std::size_t>(shape.length), 0);
        for (int i = 0; i < shape.data; ++i)
            codeword[i] = nextData();
        const CEnDe_Code code(kSymbolBits, kFieldPolynomial, kFirstRoot, kPrimitive, shape.parity, shape.data,
                              shape.length);
        code.Encode(codeword.data());
        reader.Append(codeword.data(), codeword.size());
    }
}

} // namespace

CodewordShape ShapeOfCodeword(int length)
{
    if (!IsCodewordLength(length))
        throw std::out_of_range("ShapeOfCodeword: a codeword has 3 to 7 symbols");
    return kCodewordShapes[length - kCodewordShapes[0].length];
}

CodewordSplit SplitCodewords(int symbolCount, int maxLength)
{
    CodewordSplit split;
    if (symbolCount < kMinBlockSymbols || symbolCount > kMaxBlockSymbols || !IsCodewordLength(maxLength))
        return split;
    int rest = symbolCount;
    while (rest > 0) {
        int take = maxLength;
        if (rest == maxLength)
            take = maxLength;
        else if (rest - maxLength <= 0)
            take = rest;
        else if (rest - maxLength <= 2)
            take = rest / 2;  // avoids a last codeword of 1 or 2 symbols
        if (split.count == CodewordSplit::kMaxCodewords || !IsCodewordLength(take))
            return CodewordSplit{};
        split.lengths[split.count++] = take;
        rest -= take;
    }
    return split;
}

std::uint32_t BlockIdentifier(const RenderState& state, int offset)
{
    // Sixteen 3-bit symbols are six bytes: a block starting at a multiple of
    // 16 checks the bytes its first 16 data symbols come from.
    const std::size_t first = 6 * (static_cast<std::size_t>(offset) / 16);
    std::uint32_t check = 0xAA;
    for (std::size_t i = first; i < first + 6; ++i)
        check ^= i < state.payloadArea.size() ? state.payloadArea[i] : 0u;
    return static_cast<std::uint32_t>(offset) * 256u + check;
}

int EncodeBlockSymbols(const RenderState& state, const std::uint8_t* stream, int symbolCount,
                       std::uint32_t identifier, BitReader& reader, int& symbolsLeft)
{
    if (symbolCount == 0)
        return 1;
    try {
        const CodewordSplit split = SplitCodewords(symbolCount, state.maxCodewordLength);
        int identifierPlaced = 0;
        int taken = 0;
        int left = symbolsLeft;
        // Data positions in order: identifier symbols (bits 17-15 first), stream symbols, zeros.
        auto nextData = [&]() -> std::uint8_t {
            if (identifierPlaced < kIdentifierSymbols) {
                const int shift = kSymbolBits * (kIdentifierSymbols - 1 - identifierPlaced++);
                return static_cast<std::uint8_t>((identifier >> shift) & 7u);
            }
            if (left > 0) {
                --left;
                return stream[taken++];
            }
            return 0;
        };
        AppendCodewords(split, nextData, reader);
        symbolsLeft = left;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void AdvanceStream(int streamLength, int& offset, int& symbolsLeft)
{
    if (symbolsLeft <= 0) {
        offset = 0;
        symbolsLeft = streamLength;
    } else {
        offset = streamLength - symbolsLeft;
    }
}

int CodeDataBlock(const RenderState& state, const std::uint8_t* stream, int streamLength, int symbolCount,
                  int& offset, int& symbolsLeft, BitReader& reader)
{
    int left = symbolsLeft;
    if (EncodeBlockSymbols(state, stream + offset, symbolCount, BlockIdentifier(state, offset), reader, left) == 0)
        return 0;
    symbolsLeft = left;
    AdvanceStream(streamLength, offset, symbolsLeft);
    return 1;
}

std::array<std::uint8_t, 6> GroupMapSymbols(const std::uint8_t (&flags)[16], bool allUsable)
{
    std::uint8_t bits[18] = {};
    for (int i = 0; i < 16; ++i)
        bits[i] = flags[i] != 0 ? 1 : 0;
    bits[16] = allUsable ? 1 : 0;
    std::array<std::uint8_t, 6> symbols{};
    for (int s = 0; s < 6; ++s)
        symbols[s] = static_cast<std::uint8_t>((bits[3 * s] << 2) | (bits[3 * s + 1] << 1) | bits[3 * s + 2]);
    return symbols;
}

int EncodeGroupMap(const RenderState& state, const std::uint8_t (&flags)[16], bool allUsable, BitReader& reader)
{
    try {
        const std::array<std::uint8_t, 6> symbols = GroupMapSymbols(flags, allUsable);
        std::size_t placed = 0;
        auto nextData = [&]() -> std::uint8_t { return placed < symbols.size() ? symbols[placed++] : 0; };
        AppendCodewords(SplitCodewords(kGroupMapSymbols, state.maxCodewordLength), nextData, reader);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

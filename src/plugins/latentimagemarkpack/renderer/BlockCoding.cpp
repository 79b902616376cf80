/*
 * Turns a slice of the symbol stream, or the group map, into Reed-Solomon codewords in a
 * BitReader. CodeDataBlock drives a data block: it derives the identifier from the current offset,
 * has the symbols encoded and then moves the page-wide counters on. Both kinds of input go through
 * AppendCodewords, which pulls data values from a callback, so each caller alone decides what
 * fills the data positions and what pads them.
 */
#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"

#include "patternformat/BlockIdentifier.h"
#include "patternformat/SymbolField.h"
#include "plugins/latentimagemarkpack/renderer/BitReader.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/spis/EnDe_Code.h"

#include <new>

namespace {

// Encodes the codewords of `split` one after the other; each data position
// takes the next value of `nextData`. Appends every codeword, data then
// parity, to `reader`.
template <class NextData>
void AppendCodewords(const CodewordSplit& split, NextData nextData, BitReader& reader)
{
    for (int c = 0; c < split.count; ++c) {
        const CodewordShape shape = ShapeOfCodeword(split.lengths[static_cast<std::size_t>(c)]);
        // A fresh zeroed buffer per codeword: the data goes in front, and Encode works in place on
        // the whole length, parity positions included.
        Tess::Vector<std::uint8_t> codeword(static_cast<std::size_t>(shape.length), 0);
        for (int i = 0; i < shape.data; ++i)
            codeword[static_cast<std::size_t>(i)] = nextData();
        const CEnDe_Code code(kSymbolBits, kFieldPolynomial, kFirstRoot, kPrimitive, shape.parity, shape.data,
                              shape.length);
        code.Encode(codeword.data());
        reader.Append(codeword.data(), codeword.size());
    }
}

} // namespace

std::uint32_t BlockIdentifier(const RenderState& state, int offset)
{
    return MakeBlockIdentifier(offset, CheckByte(state.payloadArea.data(), state.payloadArea.size(), offset));
}

int EncodeBlockSymbols(const RenderState& state, const std::uint8_t* stream, int symbolCount,
                       std::uint32_t identifier, BitReader& reader, int& symbolsLeft)
{
    if (symbolCount == 0)
        return 1;
    try {
        const CodewordSplit split = SplitCodewords(symbolCount, state.maxCodewordLength);
        const std::array<std::uint8_t, kIdentifierSymbols> identifierSymbols = IdentifierSymbols(identifier);
        std::size_t identifierPlaced = 0;
        int taken = 0;
        // Counted down in a copy, so that running out of memory halfway leaves the caller's count
        // as it was.
        int left = symbolsLeft;
        // Data positions in order: identifier symbols, stream symbols, zeros.
        auto nextData = [&]() -> std::uint8_t {
            if (identifierPlaced < identifierSymbols.size())
                return identifierSymbols[identifierPlaced++];
            // When the stream ends inside a block, the rest is zeros; the payload restarts only
            // with the next block, through AdvanceStream.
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
    // With streamLength 100, a block that leaves 30 symbols moves the offset to 70; one that
    // leaves 0 sets the offset to 0 and the count back to 100.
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
    // The identifier must be made from the offset before AdvanceStream changes it, as it names the
    // block's first symbol.
    if (EncodeBlockSymbols(state, stream + offset, symbolCount, BlockIdentifier(state, offset), reader, left) == 0)
        return 0;
    symbolsLeft = left;
    AdvanceStream(streamLength, offset, symbolsLeft);
    return 1;
}

int EncodeGroupMap(const RenderState& state, const std::uint8_t (&flags)[kGroups], bool allUsable, BitReader& reader)
{
    try {
        const std::array<std::uint8_t, kGroupMapSymbols> symbols = GroupMapSymbols(flags, allUsable);
        std::size_t placed = 0;
        // The callback runs on across codeword boundaries, so map symbols that do not fit in the
        // first codeword continue in the next.
        auto nextData = [&]() -> std::uint8_t { return placed < symbols.size() ? symbols[placed++] : 0; };
        AppendCodewords(SplitCodewords(kGroupMapCodedSymbols, state.maxCodewordLength), nextData, reader);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

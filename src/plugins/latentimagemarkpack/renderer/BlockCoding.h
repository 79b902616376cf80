#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct RenderState;
class BitReader;

// Reed-Solomon coding of a data block's symbols and of its group map. Symbols
// are 3 bits (GF(8), field polynomial 0xB = x^3 + x + 1); each codeword is
// encoded with CEnDe_Code (first root 1, primitive element 1) and its n symbols
// are appended to a BitReader, data first, then parity.

// Shape of one codeword.
struct CodewordShape {
    int length;   // n, symbols
    int data;     // k
    int parity;   // n - k, the number of roots
};

// The shape of a codeword of 3 to 7 symbols; std::out_of_range otherwise.
CodewordShape ShapeOfCodeword(int length);

// Codeword lengths of one block, in placement order.
struct CodewordSplit {
    static constexpr int kMaxCodewords = 7;
    std::array<int, kMaxCodewords> lengths{};
    int count = 0;
};

// Splits `symbolCount` symbols into codewords of at most `maxLength` symbols
// (the renderer's maximum is 7): while symbols remain, exactly maxLength or
// fewer left form the last codeword; maxLength + 1 or + 2 left take half the
// rest (rounded down) and continue; otherwise take maxLength and continue.
// No codeword (count 0) for a count outside 3 .. 48, or when the rule would
// give more than 7 codewords or one outside 3 .. 7 symbols (only possible with
// a maxLength other than 5 .. 7).
CodewordSplit SplitCodewords(int symbolCount, int maxLength = 7);

// Block identifier, 18 bits: (offset * 256) + check byte, where offset is the
// stream offset of the block's first data symbol (0 .. 1023) and the check
// byte is the XOR of payload-area bytes 6 * (offset / 16) .. + 5, XORed with
// 0xAA. Bytes beyond the payload area count as 0.
std::uint32_t BlockIdentifier(const RenderState& state, int offset);

// Appends `symbolCount` encoded symbols to `reader`: the codewords of
// SplitCodewords(symbolCount, state.maxCodewordLength); their data positions
// take the identifier's six 3-bit symbols (bits 17-15 first), then stream
// symbols from `stream` while `symbolsLeft` is above 0 (each taken symbol
// lowers it), then zeros.
// `stream` points at the block's first symbol and must hold `symbolsLeft` symbols.
// Returns 1 (at once for symbolCount 0; a count that SplitCodewords gives no
// codeword for appends nothing), or 0 when memory runs out; `symbolsLeft` is
// then unchanged and `reader` may hold part of the block.
int EncodeBlockSymbols(const RenderState& state, const std::uint8_t* stream, int symbolCount,
                       std::uint32_t identifier, BitReader& reader, int& symbolsLeft);

// Moves the stream position on after a data block: when no symbols are left
// the payload starts again (offset 0, all streamLength symbols left);
// otherwise offset = streamLength - symbolsLeft.
void AdvanceStream(int streamLength, int& offset, int& symbolsLeft);

// One data block in one call: the identifier for `offset`, EncodeBlockSymbols
// with the stream from `offset`, then AdvanceStream.
// `stream` is the whole symbol stream of `streamLength` symbols; `offset` and
// `symbolsLeft` are the layout's page-wide counters. Returns 1, or 0 as
// EncodeBlockSymbols does (the counters are then unchanged).
// The identifier's check byte reads the payload area, so BuildPayload must have filled it.
int CodeDataBlock(const RenderState& state, const std::uint8_t* stream, int streamLength, int symbolCount,
                  int& offset, int& symbolsLeft, BitReader& reader);

// The six group-map symbols: flags three at a time, the first of each three as
// the most significant bit: (f0 f1 f2) (f3 f4 f5) ... (f12 f13 f14), then
// (f15, allUsable, 0). A flag counts as set when it is not 0.
std::array<std::uint8_t, 6> GroupMapSymbols(const std::uint8_t (&flags)[16], bool allUsable);

// Codes the group map into 48 bits appended to `reader` (the layout passes a
// fresh one): the six map symbols fill the data positions of the codewords of
// SplitCodewords(16, state.maxCodewordLength), 7 4 5, in order, the rest are 0.
// Returns 1, or 0 when memory runs out.
int EncodeGroupMap(const RenderState& state, const std::uint8_t (&flags)[16], bool allUsable, BitReader& reader);

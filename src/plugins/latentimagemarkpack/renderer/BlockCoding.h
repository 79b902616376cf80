#pragma once

#include "patternformat/CodewordLayout.h"
#include "patternformat/GroupMap.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct RenderState;
class BitReader;

// Reed-Solomon coding of a data block's symbols and of its group map: each
// codeword of the block's split (patternformat/CodewordLayout.h) is encoded
// with CEnDe_Code over the symbol field of patternformat/SymbolField.h, and
// its n symbols are appended to a BitReader, data first, then parity.

// Block identifier (patternformat/BlockIdentifier.h) of a block whose first
// payload symbol is stream symbol `offset` (0 .. 1023); the check byte reads
// the render state's payload area, bytes beyond it counting as 0.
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

// Codes the group map (patternformat/GroupMap.h) into 48 bits appended to
// `reader` (the layout passes a fresh one): the six map symbols fill the data
// positions of the codewords of SplitCodewords(16, state.maxCodewordLength),
// 7 4 5, in order, the rest are 0. Returns 1, or 0 when memory runs out.
int EncodeGroupMap(const RenderState& state, const std::uint8_t (&flags)[kGroups], bool allUsable, BitReader& reader);

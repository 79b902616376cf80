#pragma once

#include "patternformat/PayloadFormat.h"
#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <cstdint>

struct RenderState;

// The payload layout and the values every page carries (header length,
// capacity, header value, format version) are in patternformat/PayloadFormat.h.

// Room the layout gives the symbol stream: symbols, one per byte.
constexpr std::size_t kSymbolStreamSize = 1500;

// Compresses `length` bytes of `text` into one gzip member (RFC 1952): the
// 10-byte header 1F 8B 08 00 00000000 00 0B (deflate, no flags, time 0,
// operating system 11), raw deflate at the default level, then the CRC-32 and
// the input length, each 4 bytes little-endian.
// length -1: the text up to its first zero byte.
// Gives an empty buffer when the compressor cannot start; throws std::bad_alloc
// when the result cannot grow.
Tess::Vector<std::uint8_t> GzipBuffer(const char* text, int length);

// Splits `byteCount` bytes into symbols of `bitsPerSymbol` bits (1 to 8), most
// significant bit first across the whole byte string, starting at bit
// `firstBit` (0 = the top bit of the first byte); the last symbol is completed
// with zero bits (the packer of patternformat/SymbolPacking.h). Writes
// ceil((8 * byteCount - firstBit) / bitsPerSymbol) symbols, one per byte, and
// sets `count` to that number; returns 0.
// Returns -1 without writing anything when `outputSize` is too small.
// Throws std::invalid_argument for bitsPerSymbol outside 1 .. 8 or firstBit
// outside 0 .. 8 * byteCount.
int SplitIntoSymbols(const std::uint8_t* bytes, std::size_t byteCount, int bitsPerSymbol, int firstBit,
                     std::uint8_t* output, std::size_t outputSize, int& count);

// Builds the tracking payload of a render: clears the payload area (all 351
// bytes), compresses FormatTrackingText(state.record) into it behind the
// payload header and splits header and compressed text into 3-bit symbols,
// written to `output` (room for `outputSize` symbols; the renderer passes
// 1500), their number in `count`.
// capacityBits: the payload capacity (3000); headerValue: written at offset 16 (64).
// Returns 1, or 0 when the compressed text exceeds 500 bytes, capacityBits / 8
// or the 326 bytes of room in the payload area, when the symbols do not fit
// the output, or when memory runs out.
int BuildPayload(RenderState& state, int capacityBits, int headerValue, std::uint8_t* output,
                 std::size_t outputSize, int& count);

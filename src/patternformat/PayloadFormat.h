#pragma once

#include <cstddef>
#include <cstdint>

// The tracking payload: a 24-byte header, then the tracking text as one gzip
// member. The payload bytes, cut into 3-bit symbols (SymbolPacking.h), are
// the symbol stream the data blocks carry from their stream offsets on.

// Header fields, little-endian (common/ByteOrder.h); all other header bytes are 0.
struct PayloadHeader {
    static constexpr std::size_t kPayloadLengthOffset = 0;   // 2 bytes: header + compressed length, capped at the capacity
    static constexpr std::size_t kHeaderLengthOffset = 2;    // 2 bytes: kSize
    static constexpr std::size_t kFormatKindOffset = 4;      // 1 byte: the render state's format kind
    static constexpr std::size_t kCapacityOffset = 12;       // 2 bytes: capacity in bytes (capacity bits / 8)
    static constexpr std::size_t kHeaderValueOffset = 16;    // 2 bytes: the header value
    static constexpr std::size_t kFormatVersionOffset = 18;  // 2 bytes: the render state's format version
    static constexpr std::size_t kSize = 24;
};

// The values every page carries.
constexpr int kPayloadCapacityBits = 3000;
constexpr unsigned kPayloadCapacityBytes = kPayloadCapacityBits / 8;
constexpr int kPayloadHeaderValue = 64;
constexpr std::uint16_t kPayloadFormatVersion = 1;

// The tracking text inside the gzip member: six fields (date and time, serial
// number, adapter address, user name, extra text, tracking text) joined by
// single zero bytes, at most 169 bytes.
constexpr std::size_t kTrackingTextFields = 6;
constexpr std::size_t kMaxTrackingTextLength = 169;

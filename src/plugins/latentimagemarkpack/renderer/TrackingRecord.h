#pragma once

#include "patternformat/PayloadFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The tracking record: 164 bytes of fixed, zero-terminated narrow text slots.
// Texts are in the system ANSI code page; every slot keeps room for its
// terminating zero.
struct TrackingRecord {
    // Slot offsets and sizes (terminator included), in record order.
    static constexpr std::size_t kDateTimeOffset = 0, kDateTimeSize = 13;        // YYMMDDhhmmss
    static constexpr std::size_t kSerialOffset = 13, kSerialSize = 11;           // serial number, <= 10 bytes
    static constexpr std::size_t kAdapterOffset = 24, kAdapterSize = 21;         // adapter address, upper-case hex
    static constexpr std::size_t kUserOffset = 45, kUserSize = 21;               // user name, <= 20 bytes
    static constexpr std::size_t kExtraOffset = 66, kExtraSize = 65;             // extra text, <= 64 bytes
    static constexpr std::size_t kTrackingOffset = 131, kTrackingSize = 33;      // tracking text, <= 32 bytes
    static constexpr std::size_t kSize = 164;

    // Longest text each slot keeps: its size less the terminator.
    static constexpr std::size_t kSerialBytes = kSerialSize - 1;      // 10
    static constexpr std::size_t kUserBytes = kUserSize - 1;          // 20
    static constexpr std::size_t kExtraBytes = kExtraSize - 1;        // 64
    static constexpr std::size_t kTrackingBytes = kTrackingSize - 1;  // 32

    std::array<char, kSize> bytes{};

    char* slot(std::size_t offset) { return bytes.data() + offset; }
    const char* slot(std::size_t offset) const { return bytes.data() + offset; }
};

// Copies text into a slot as exactly `limit` bytes: the text cut at `limit`,
// then zeros up to it. The slot's own last byte is never written.
void CopyIntoSlot(TrackingRecord& record, std::size_t offset, const char* text, std::size_t limit);

// Size of the buffer FormatTrackingText writes into; at most kTrackingTextBuffer - 1
// bytes (the longest tracking text a payload carries) are written.
constexpr std::size_t kTrackingTextBuffer = kMaxTrackingTextLength + 1;

// Builds the tracking text: the six slots in offset order, each up to its
// terminator, joined by single zero bytes, no terminator after the last.
// `out` must hold kTrackingTextBuffer bytes and is zeroed first.
// Returns the length written (at most 169; five zero bytes when all slots are empty).
std::size_t FormatTrackingText(const TrackingRecord& record, char* out);

/*
 * Fills the fixed slots of a tracking record and joins them into one text, which works only while
 * every slot still ends in a zero byte.
 */
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void CopyIntoSlot(TrackingRecord& record, std::size_t offset, const char* text, std::size_t limit)
{
    char* slot = record.slot(offset);
    // Reads at most `limit` bytes, so `text` needs no terminator within them.
    const std::size_t length = strnlen(text, limit);
    std::memcpy(slot, text, length);
    std::memset(slot + length, 0, limit - length);
}

std::size_t FormatTrackingText(const TrackingRecord& record, char* out)
{
    static constexpr std::size_t kOffsets[] = {
        TrackingRecord::kDateTimeOffset, TrackingRecord::kSerialOffset, TrackingRecord::kAdapterOffset,
        TrackingRecord::kUserOffset,     TrackingRecord::kExtraOffset,  TrackingRecord::kTrackingOffset,
    };
    static_assert(std::size(kOffsets) == kTrackingTextFields, "the tracking text has one field a slot");
    std::memset(out, 0, kTrackingTextBuffer);
    const std::size_t room = kTrackingTextBuffer - 1;
    std::size_t length = 0;
    bool first = true;
    // Empty slots still get their separator, so position identifies a field: "A", "B" and four
    // empty slots give 7 bytes.
    for (std::size_t offset : kOffsets) {
        // The separator is a zero byte printed with "%c"; it counts like any character.
        if (!first && length < room)
            out[length++] = '\0';
        first = false;
        const char* text = record.slot(offset);
        // `length` never passes `room`, so the subtraction cannot wrap; text beyond the room is
        // cut.
        const std::size_t textLength = std::min(std::strlen(text), room - length);
        std::memcpy(out + length, text, textLength);
        length += textLength;
    }
    return length;
}

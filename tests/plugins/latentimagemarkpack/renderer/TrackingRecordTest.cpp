/*
 * The tests fill fixed slots of a tracking record and check the text that FormatTrackingText joins
 * from them, with one zero byte between neighbouring slots. Because the text contains zero bytes,
 * lengths are passed explicitly and never taken from a terminator. CopyIntoSlot is checked last,
 * directly on the record's bytes.
 */
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string FormatToString(const TrackingRecord& record, std::string* wholeBuffer = nullptr)
{
    std::string buffer(kTrackingTextBuffer, '\xAA');  // stale bytes FormatTrackingText must clear
    const std::size_t length = FormatTrackingText(record, buffer.data());
    // The whole buffer includes the bytes after the returned length, which lets a test check that
    // they were cleared.
    if (wholeBuffer != nullptr)
        *wholeBuffer = buffer;
    return buffer.substr(0, length);
}

void Fill(TrackingRecord& record, std::size_t offset, const std::string& text)
{
    // With the text's own size as the limit, nothing is cut or padded, so the caller must pass a
    // text that fits its slot.
    CopyIntoSlot(record, offset, text.c_str(), text.size());
}

TEST(TrackingRecordTest, EmptyRecordGivesFiveZeroBytesAndAZeroedBuffer)
{
    const TrackingRecord record;
    std::string buffer;
    EXPECT_EQ(FormatToString(record, &buffer), std::string(5, '\0'));
    EXPECT_EQ(buffer, std::string(kTrackingTextBuffer, '\0'));
}

TEST(TrackingRecordTest, SlotsAreJoinedInOffsetOrderBySingleZeroBytes)
{
    TrackingRecord record;
    // Slots are filled last to first, so the order of the result can't come from the order of the
    // calls.
    Fill(record, TrackingRecord::kTrackingOffset, "track");
    Fill(record, TrackingRecord::kUserOffset, "alice");
    Fill(record, TrackingRecord::kSerialOffset, "SN1");
    Fill(record, TrackingRecord::kDateTimeOffset, "240305070809");
    // The empty adapter and extra slots keep their separators, hence the double zeros: 12 + 3 + 5
    // + 5 characters and 5 separators make 30.
    EXPECT_EQ(FormatToString(record), std::string("240305070809\0SN1\0\0alice\0\0track", 30));
}

TEST(TrackingRecordTest, FullRecordGivesTheLongestText)
{
    // Every slot at its longest: 12 + 10 + 16 + 20 + 64 + 32 characters, 5 separators.
    const std::string date = "240305070809", serial(10, 'S'), address = "0011223344556677", user(20, 'U'),
                      extra(64, 'E'), tracking(32, 'T');
    TrackingRecord record;
    Fill(record, TrackingRecord::kDateTimeOffset, date);
    Fill(record, TrackingRecord::kSerialOffset, serial);
    Fill(record, TrackingRecord::kAdapterOffset, address);
    Fill(record, TrackingRecord::kUserOffset, user);
    Fill(record, TrackingRecord::kExtraOffset, extra);
    Fill(record, TrackingRecord::kTrackingOffset, tracking);

    std::string buffer;
    const std::string text = FormatToString(record, &buffer);
    const std::string zero(1, '\0');
    EXPECT_EQ(text.size(), 159u);
    EXPECT_EQ(text, date + zero + serial + zero + address + zero + user + zero + extra + zero + tracking);
    EXPECT_EQ(buffer.substr(159), std::string(kTrackingTextBuffer - 159, '\0'));
}

TEST(TrackingRecordTest, CopyIntoSlotPadsWithZerosAndCutsAtTheLimit)
{
    TrackingRecord record;
    record.bytes.fill('x');
    CopyIntoSlot(record, TrackingRecord::kSerialOffset, "AB", 10);
    // The limit of 10 covers two letters and eight zeros; the eleventh byte keeps its 'x'.
    EXPECT_EQ(std::string(record.slot(TrackingRecord::kSerialOffset), 11), std::string("AB\0\0\0\0\0\0\0\0x", 11));

    CopyIntoSlot(record, TrackingRecord::kSerialOffset, "0123456789ABC", 10);
    // A text that reaches the limit gets no terminating zero.
    EXPECT_EQ(std::string(record.slot(TrackingRecord::kSerialOffset), 11), "0123456789x");
}

} // namespace

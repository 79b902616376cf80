/*
 * Feeds fixed clock, adapter and user values through CollectTrackingData and compares the record's
 * slots, mostly byte by byte. A collection clears the record and fills it from the sources and the
 * holder's texts. CopyCallTexts then replaces three of the slots, so it has to run after the
 * collection, which would wipe its texts. FormatTrackingText finally joins the slots into one text
 * with zero bytes between them. The platform tests pass no sources, so the collection takes those
 * held by a ScopedTrackingSources or, without one, the machine's.
 */
#include "plugins/latentimagemarkpack/renderer/TrackingData.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using Tess::Platform::AdapterAddress;
using Tess::Platform::LocalTime;

// A `length` of 0 stands for the number of bytes given. Another value lets an address claim more
// bytes than it has, as the "length beyond eight bytes" case does. The loop does not check the
// array's bounds, so callers pass at most eight bytes.
AdapterAddress Adapter(std::initializer_list<std::uint8_t> bytes, std::size_t length = 0)
{
    AdapterAddress address;
    std::size_t i = 0;
    for (std::uint8_t b : bytes)
        address.bytes[i++] = b;
    address.length = length != 0 ? length : bytes.size();
    return address;
}

// Fixed sources: 5 March 2024 07:08:09, one adapter, user "alice".
TrackingSources FixedSources()
{
    TrackingSources sources;
    sources.localTime = LocalTime{2024, 3, 5, 7, 8, 9};
    sources.adapters = Tess::Vector<AdapterAddress>{Adapter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})};
    sources.userName = u"alice";
    return sources;
}

// A whole slot as bytes, terminator region included.
std::string SlotBytes(const TrackingRecord& record, std::size_t offset, std::size_t size)
{
    return std::string(record.slot(offset), size);
}

// Stops at the first zero byte, so leftovers behind the terminator stay unseen; use SlotBytes
// where they matter.
std::string SlotText(const TrackingRecord& record, std::size_t offset)
{
    return std::string(record.slot(offset));
}

// `text` must not be longer than `size`: the difference is unsigned and would wrap round to a huge
// count.
std::string Padded(const std::string& text, std::size_t size)
{
    return text + std::string(size - text.size(), '\0');
}

// Repeats whole strings because a double-byte character cannot be given to the string constructor
// that repeats one char.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The returned length is needed because the separators are zero bytes: read as a C string, the
// text would end at its first field.
std::string TrackingText(const TrackingRecord& record)
{
    char buffer[kTrackingTextBuffer];
    return std::string(buffer, FormatTrackingText(record, buffer));
}

// Each test gets a new fixture, hence an empty holder. Within a test the loops reuse `record_`, so
// every case also checks that nothing of the case before it is left.
class TrackingDataTest : public ::testing::Test {
protected:
    // The record's narrow texts are in the ANSI code page; pin it for the test.
    ScopedEnv codePage_{"LIM_ANSI_CODEPAGE", "1252"};
    CSettingDlg holder_;
    TrackingRecord record_;
};

// Year, month, day, hour, minute and second take two digits each, the year without its century:
// 1999 gives 99 and 2000 gives 00. An hour of 123 is written in full, which makes 13 digits.
TEST_F(TrackingDataTest, DateAndTimeAreTwelveDigits)
{
    struct Case {
        LocalTime time;
        int result;
        std::string digits;
    };
    const Case cases[] = {
        {{2024, 3, 5, 7, 8, 9}, 1, "240305070809"},
        {{1999, 12, 31, 23, 59, 59}, 1, "991231235959"},
        {{2000, 1, 1, 0, 0, 0}, 1, "000101000000"},
        {{2024, 3, 5, 123, 8, 9}, 0, ""},  // 13 characters do not fit
    };
    for (const Case& c : cases) {
        TrackingSources sources = FixedSources();
        sources.localTime = c.time;
        EXPECT_EQ(CollectTrackingData(holder_, record_, sources), c.result) << c.digits;
        // Compared after a failure as well: the slot must then be all zero, not hold the previous
        // case's 000101000000 or the first 12 digits of the new one.
        EXPECT_EQ(SlotBytes(record_, TrackingRecord::kDateTimeOffset, TrackingRecord::kDateTimeSize),
                  Padded(c.digits, TrackingRecord::kDateTimeSize));
    }
}

// The clock is required: without it the result is 0, whereas a missing adapter list is tolerated.
TEST_F(TrackingDataTest, UnreadableClockFailsTheCollection)
{
    TrackingSources sources = FixedSources();
    sources.localTime.reset();
    EXPECT_EQ(CollectTrackingData(holder_, record_, sources), 0);
}

// Each adapter replaces the one before it, so the last in the list wins. The slot has to be
// cleared in between: writing 12 digits over the 16 of the longer address would otherwise give
// 001A2B3C4D5ECDEF. A claimed length of 12 is cut to the eight bytes an address holds, 16 digits.
TEST_F(TrackingDataTest, AdapterSlotHoldsTheLastAdapterAddressOnly)
{
    const AdapterAddress six1 = Adapter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    const AdapterAddress six2 = Adapter({0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5});
    const AdapterAddress eight = Adapter({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    struct Case {
        const char* name;
        Tess::Vector<AdapterAddress> adapters;
        std::string text;
    };
    const Case cases[] = {
        {"one", {six1}, "001A2B3C4D5E"},
        {"two six-byte", {six1, six2}, "A0B1C2D3E4F5"},
        // No tail of the longer first address is left behind.
        {"eight then six", {eight, six1}, "001A2B3C4D5E"},
        {"six then eight", {six1, eight}, "0123456789ABCDEF"},
        {"length beyond eight bytes", {Adapter({1, 2, 3, 4, 5, 6, 7, 8}, 12)}, "0102030405060708"},
        {"empty list", {}, ""},
    };
    for (const Case& c : cases) {
        TrackingSources sources = FixedSources();
        sources.adapters = c.adapters;
        ASSERT_EQ(CollectTrackingData(holder_, record_, sources), 1) << c.name;
        EXPECT_EQ(SlotBytes(record_, TrackingRecord::kAdapterOffset, TrackingRecord::kAdapterSize),
                  Padded(c.text, TrackingRecord::kAdapterSize))
            << c.name;
    }
}

// A list that could not be read gives the same empty slot as an empty list, and the date is still
// filled in.
TEST_F(TrackingDataTest, UnreadableAdapterListLeavesTheAddressEmptyWithoutFailing)
{
    TrackingSources sources = FixedSources();
    sources.adapters.reset();
    EXPECT_EQ(CollectTrackingData(holder_, record_, sources), 1);
    EXPECT_EQ(SlotText(record_, TrackingRecord::kAdapterOffset), "");
    EXPECT_EQ(SlotText(record_, TrackingRecord::kDateTimeOffset), "240305070809");
}

// A character the code page lacks becomes one underscore, and so does a surrogate pair, although
// it is two UTF-16 units. The cut counts bytes after the conversion: "a" and ten double-byte
// characters make 21 bytes, so the slot ends with the lone lead byte 0x93.
TEST_F(TrackingDataTest, UserNameIsConvertedToTheAnsiCodePageAndCutTo20Bytes)
{
    struct Case {
        const char* codePage;
        std::u16string user;
        std::string slot;
    };
    const Case cases[] = {
        {"1252", u"", ""},
        {"1252", u"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},  // 25 characters
        {"1252", u"Jos\u00E9", "Jos\xE9"},
        {"1252", u"\u65E5\u672C-user", "__-user"},
        {"1252", u"a\U0001F600b", "a_b"},
        {"932", u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        // 11 double-byte characters are 22 bytes; the cut keeps the first 20,
        // even when that splits a character.
        {"932", std::u16string(11, u'\u65E5'), Repeat("\x93\xFA", 10)},
        {"932", u"a" + std::u16string(10, u'\u65E5'), "a" + Repeat("\x93\xFA", 9) + "\x93"},
        {"12345", u"Jos\u00E9", "Jos\xC3\xA9"},  // unknown code page: the UTF-8 form
    };
    for (const Case& c : cases) {
        // Overrides the fixture's 1252 for this case only. It must be set before the collection,
        // which does the conversion.
        ScopedEnv env("LIM_ANSI_CODEPAGE", c.codePage);
        TrackingSources sources = FixedSources();
        sources.userName = Tess::WString(c.user.begin(), c.user.end());
        ASSERT_EQ(CollectTrackingData(holder_, record_, sources), 1);
        EXPECT_EQ(SlotBytes(record_, TrackingRecord::kUserOffset, TrackingRecord::kUserSize),
                  Padded(c.slot, TrackingRecord::kUserSize))
            << c.codePage;
    }
}

TEST_F(TrackingDataTest, TestSwitchLeavesDateAndAddressOut)
{
    TrackingSources sources = FixedSources();
    sources.testSwitchSet = true;
    ASSERT_EQ(CollectTrackingData(holder_, record_, sources), 1);
    EXPECT_EQ(SlotText(record_, TrackingRecord::kDateTimeOffset), "");
    EXPECT_EQ(SlotText(record_, TrackingRecord::kAdapterOffset), "");
    // Empty date, separator, empty serial number, separator, empty address ...
    EXPECT_EQ(TrackingText(record_), std::string("\0\0\0alice\0\0", 10));
}

// The same missing clock fails a normal collection; with the switch set no date is written, so
// none is needed.
TEST_F(TrackingDataTest, TestSwitchDoesNotNeedAClock)
{
    TrackingSources sources = FixedSources();
    sources.testSwitchSet = true;
    sources.localTime.reset();
    EXPECT_EQ(CollectTrackingData(holder_, record_, sources), 1);
}

// The record is filled with 'x' so that any byte not cleared shows, even outside the slots. User,
// holder texts, date and address are all left empty, so the whole record must be zero and the text
// shrinks to the five separators between six empty fields.
TEST_F(TrackingDataTest, CollectionClearsTheWholeRecord)
{
    record_.bytes.fill('x');
    TrackingSources sources = FixedSources();
    sources.userName.clear();
    sources.testSwitchSet = true;
    ASSERT_EQ(CollectTrackingData(holder_, record_, sources), 1);
    EXPECT_EQ(std::string(record_.bytes.data(), TrackingRecord::kSize), std::string(TrackingRecord::kSize, '\0'));
    EXPECT_EQ(TrackingText(record_), std::string(5, '\0'));
}

// Texts that are too long are cut without failing the collection: 40 characters to 32, 70 to 64
// and 12 to 10. Each slot is one byte larger than its longest text, so a full slot still ends in a
// zero.
TEST_F(TrackingDataTest, HolderTextsAreCutIntoTheirSlots)
{
    holder_.trackingText = Tess::String(40, 'T');
    holder_.extraText = Tess::String(70, 'E');
    holder_.serialText = "0123456789AB";
    ASSERT_EQ(CollectTrackingData(holder_, record_, FixedSources()), 1);
    EXPECT_EQ(SlotBytes(record_, TrackingRecord::kTrackingOffset, TrackingRecord::kTrackingSize),
              std::string(32, 'T') + '\0');
    EXPECT_EQ(SlotBytes(record_, TrackingRecord::kExtraOffset, TrackingRecord::kExtraSize),
              std::string(64, 'E') + '\0');
    EXPECT_EQ(SlotBytes(record_, TrackingRecord::kSerialOffset, TrackingRecord::kSerialSize),
              std::string("0123456789") + '\0');
}

// The record is collected once and the cases then overwrite one another in it. Copying "AB" over
// 0123456789 without padding would leave AB23456789, and the empty texts of the last case must
// clear what the second one wrote.
TEST_F(TrackingDataTest, CallTextsReplaceTheSlotsZeroPaddedAndCut)
{
    // A long holder serial first, so that a shorter call text must pad over it.
    holder_.serialText = "0123456789";
    ASSERT_EQ(CollectTrackingData(holder_, record_, FixedSources()), 1);

    struct Case {
        std::string tracking, serial, extra;
        std::string trackingSlot, serialSlot, extraSlot;
    };
    const Case cases[] = {
        {std::string(40, 'T'), "AB", "", std::string(32, 'T'), "AB", ""},
        {"track", "SN-0000001", std::string(64, 'E'), "track", "SN-0000001", std::string(64, 'E')},
        {"", "", std::string(65, 'E'), "", "", std::string(64, 'E')},
    };
    for (const Case& c : cases) {
        // The arguments go tracking, serial, extra, which is not the order of the fields in the
        // joined text.
        CopyCallTexts(record_, c.tracking.c_str(), c.serial.c_str(), c.extra.c_str());
        EXPECT_EQ(SlotBytes(record_, TrackingRecord::kTrackingOffset, TrackingRecord::kTrackingSize),
                  Padded(c.trackingSlot, TrackingRecord::kTrackingSize));
        EXPECT_EQ(SlotBytes(record_, TrackingRecord::kSerialOffset, TrackingRecord::kSerialSize),
                  Padded(c.serialSlot, TrackingRecord::kSerialSize));
        EXPECT_EQ(SlotBytes(record_, TrackingRecord::kExtraOffset, TrackingRecord::kExtraSize),
                  Padded(c.extraSlot, TrackingRecord::kExtraSize));
    }
    // The neighbouring slots are untouched.
    EXPECT_EQ(SlotText(record_, TrackingRecord::kDateTimeOffset), "240305070809");
    EXPECT_EQ(SlotText(record_, TrackingRecord::kAdapterOffset), "001A2B3C4D5E");
    EXPECT_EQ(SlotText(record_, TrackingRecord::kUserOffset), "alice");
}

// Every field has its greatest length: 12 + 10 + 16 + 20 + 64 + 32 = 154 bytes, and five
// separators make 159. No separator follows the last field.
TEST_F(TrackingDataTest, FullRecordGivesA159ByteTrackingText)
{
    TrackingSources sources = FixedSources();
    sources.adapters = Tess::Vector<AdapterAddress>{Adapter({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF})};
    sources.userName = u"abcdefghijklmnopqrstuvwxy";
    ASSERT_EQ(CollectTrackingData(holder_, record_, sources), 1);
    // The temporary strings live until the end of this statement, so their pointers are valid
    // during the call but must not be kept.
    CopyCallTexts(record_, std::string(40, 'T').c_str(), "SN-0000001", std::string(64, 'E').c_str());

    // Built with a count because the literal "\0" would convert to an empty string.
    const std::string zero(1, '\0');
    const std::string expected = "240305070809" + zero + "SN-0000001" + zero + "0123456789ABCDEF" + zero +
                                 "abcdefghijklmnopqrst" + zero + std::string(64, 'E') + zero + std::string(32, 'T');
    EXPECT_EQ(expected.size(), 159u);
    EXPECT_EQ(TrackingText(record_), expected);
}

// The switch is removed from the environment first, or a value set on the test machine would blank
// the date. Real values cannot be predicted, so only their form is checked: twelve digits, some
// user name, upper-case hexadecimal digits. A machine without an adapter passes too, as the last
// loop then has nothing to visit.
TEST(TrackingDataPlatformTest, MachineSourcesFillDateAndUser)
{
    ScopedEnv testSwitch("KORAL_LIM_TEST", std::nullopt);
    CSettingDlg holder;
    TrackingRecord record;
    ASSERT_EQ(CollectTrackingData(holder, record), 1);
    const std::string date = SlotText(record, TrackingRecord::kDateTimeOffset);
    EXPECT_EQ(date.size(), 12u);
    // The cast matters because isdigit and its relatives are undefined for negative values, which
    // a plain char can have.
    for (char ch : date)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << date;
    EXPECT_NE(SlotText(record, TrackingRecord::kUserOffset), "");
    for (char ch : SlotText(record, TrackingRecord::kAdapterOffset))
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::islower(static_cast<unsigned char>(ch)));
}

TEST(TrackingDataPlatformTest, EmptyTestSwitchValueLeavesDateAndAddressOut)
{
    ScopedEnv testSwitch("KORAL_LIM_TEST", "");
    CSettingDlg holder;
    TrackingRecord record;
    ASSERT_EQ(CollectTrackingData(holder, record), 1);
    EXPECT_EQ(SlotText(record, TrackingRecord::kDateTimeOffset), "");
    EXPECT_EQ(SlotText(record, TrackingRecord::kAdapterOffset), "");
    // The empty date and serial number leave only their separators. Further on comes the machine's
    // own user name, so just the start is compared.
    EXPECT_EQ(TrackingText(record).substr(0, 2), std::string(2, '\0'));
}


// A job's held sources stand in for the machine while they are held, the
// newest of nested holders first; afterwards the machine counts again.
TEST(TrackingDataPlatformTest, HeldSourcesStandInForTheMachineWhileHeld)
{
    ScopedEnv testSwitch("KORAL_LIM_TEST", std::nullopt);
    ScopedEnv codePage("LIM_ANSI_CODEPAGE", "1252");
    CSettingDlg holder;
    TrackingRecord record;
    {
        // Holds until the closing brace; the collections inside pass no sources and still get the
        // fixed ones.
        const ScopedTrackingSources job(FixedSources());
        ASSERT_EQ(CollectTrackingData(holder, record), 1);
        EXPECT_EQ(SlotText(record, TrackingRecord::kDateTimeOffset), "240305070809");
        EXPECT_EQ(SlotText(record, TrackingRecord::kUserOffset), "alice");
        {
            TrackingSources inner = FixedSources();
            inner.userName = u"bob";
            inner.localTime = LocalTime{2025, 12, 31, 23, 59, 58};
            // `inner` is moved from here and must not be read afterwards.
            const ScopedTrackingSources nested(std::move(inner));
            ASSERT_EQ(CollectTrackingData(holder, record), 1);
            EXPECT_EQ(SlotText(record, TrackingRecord::kDateTimeOffset), "251231235958");
            EXPECT_EQ(SlotText(record, TrackingRecord::kUserOffset), "bob");
        }
        // The nested holder is gone, so the outer sources must be back, not the machine's.
        ASSERT_EQ(CollectTrackingData(holder, record), 1);
        EXPECT_EQ(SlotText(record, TrackingRecord::kUserOffset), "alice");
    }
    ASSERT_EQ(CollectTrackingData(holder, record), 1);
    // Only the date can prove the return to the machine: its clock will not show that second of
    // 2024 again, while its user might really be called alice.
    EXPECT_NE(SlotText(record, TrackingRecord::kDateTimeOffset), "240305070809");
}

} // namespace

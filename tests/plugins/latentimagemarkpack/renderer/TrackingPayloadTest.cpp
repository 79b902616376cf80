/*
 * These tests check the path from a tracking record to the symbol stream: the record's text is
 * compressed into a gzip member, placed behind a 24-byte header in the payload area, and the used
 * bytes are cut into 3-bit symbols. GzipBuffer and SplitIntoSymbols are tested alone first, then
 * BuildPayload is tested as the step that joins them. The helpers undo each stage independently,
 * with zlib for the gzip member and a bit packer for the symbols. Sizes recur between tests: the
 * 23-byte member of an empty record explains the later 47-byte payload and its 126 symbols.
 */
#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"

#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

std::uint32_t LittleEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; a plain byte would promote to signed int, and
    // shifting a value of 0x80 or more by 24 would reach the sign bit.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

unsigned LittleEndian16(const std::uint8_t* p)
{
    return unsigned{p[0]} | unsigned{p[1]} << 8;
}

// Decompresses one gzip member with zlib's own gzip reader, which checks the
// header, the CRC-32 and the length. Empty on any error.
std::string Gunzip(const Tess::Vector<std::uint8_t>& member)
{
    // Zero initialisation gives zlib null allocator pointers, which select its default allocator,
    // and an empty input, both of which must be set before the init call.
    z_stream s{};
    if (inflateInit2(&s, 16 + MAX_WBITS) != Z_OK)
        return {};
    std::vector<std::uint8_t> in(member.begin(), member.end());
    // Z_FINISH is used for a single inflate call, so the whole text must fit at once; 1 MiB is far
    // above the 10000-byte noise text.
    std::string out(1 << 20, '\0');
    s.next_in = in.data();
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int err = inflate(&s, Z_FINISH);
    // Leftover input counts as a failure too, so stray bytes after the trailer are caught.
    const bool complete = err == Z_STREAM_END && s.avail_in == 0;
    out.resize(s.total_out);
    inflateEnd(&s);
    // The marker keeps a failed inflate apart from an empty text, which is itself one of the
    // inputs tested.
    return complete ? out : std::string("<bad member>");
}

// Packs 3-bit symbols back into bytes, most significant bit first.
std::vector<std::uint8_t> JoinSymbols(const std::uint8_t* symbols, int count, std::size_t byteCount)
{
    // Bits beyond byteCount are the padding of the last symbol and are dropped: symbols 7, 7, 6
    // with one byte give 111 111 11, which is 0xFF, and the ninth bit is ignored.
    std::vector<std::uint8_t> bytes(byteCount, 0);
    std::size_t bit = 0;
    for (int i = 0; i < count; ++i)
        for (int b = 2; b >= 0; --b, ++bit)
            if (bit < 8 * byteCount && ((symbols[i] >> b) & 1))
                bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | (0x80 >> (bit % 8)));
    return bytes;
}

} // namespace

TEST(GzipBufferTest, MembersDecompressWithZlibsGzipReader)
{
    // The literal is split before "0011" because an octal escape takes up to three digits, so "\0"
    // followed directly by "00" would become one zero byte and lose two characters.
    static const char kSampleText[] = "210611093000\0SN12345\0" "0011223344AA\0alice\0extra text\0job 42";
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    std::string noise(10000, '\0');  // incompressible: the output spans several 4096-byte pieces
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string texts[] = {
        std::string(5, '\0'),
        "",
        std::string(kSampleText, sizeof kSampleText - 1),
        std::string(159, 'x'),
        noise,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const Tess::Vector<std::uint8_t> member = GzipBuffer(text.data(), static_cast<int>(text.size()));
        // 18 bytes are the 10-byte header plus the 8-byte trailer; a shorter member would make the
        // reads below run outside it.
        ASSERT_GE(member.size(), 18u);
        // The time field is zero, so the header doesn't vary between runs.
        EXPECT_THAT(std::vector<std::uint8_t>(member.begin(), member.begin() + 10),
                    ElementsAre(0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B));
        const std::uint8_t* trailer = member.data() + member.size() - 8;
        EXPECT_EQ(LittleEndian32(trailer),
                  crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        EXPECT_EQ(LittleEndian32(trailer + 4), text.size());
        EXPECT_EQ(Gunzip(member), text);
    }
}

TEST(GzipBufferTest, ShortestTrackingTextGivesA23ByteMember)
{
    const char fiveZeros[5] = {};
    // The 18 bytes of header and trailer leave 5 bytes of deflate data.
    EXPECT_EQ(GzipBuffer(fiveZeros, 5).size(), 23u);
}

TEST(GzipBufferTest, LengthMinusOneStopsAtTheFirstZeroByte)
{
    const char text[] = "abc\0def";
    EXPECT_EQ(Gunzip(GzipBuffer(text, -1)), "abc");
}

TEST(SplitIntoSymbolsTest, MostSignificantBitFirstAcrossBytes)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        int firstBit;
        std::vector<std::uint8_t> symbols;
    };
    const Case cases[] = {
        // 111 111 110 000 000 010 100 101
        {{0xFF, 0x00, 0xA5}, 0, {7, 7, 6, 0, 0, 2, 4, 5}},
        // 111 111 11(0): the last symbol is completed with zero bits
        {{0xFF}, 0, {7, 7, 6}},
        // from bit 2: 111 111 000 000 00(0)
        {{0xFF, 0x00}, 2, {7, 7, 0, 0, 0}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(16, 0xEE);
        // The empty case must set this to 0, so a count left untouched shows up.
        int count = -1;
        ASSERT_EQ(SplitIntoSymbols(c.bytes.data(), c.bytes.size(), 3, c.firstBit, out.data(), out.size(), count), 0);
        ASSERT_EQ(count, static_cast<int>(c.symbols.size()));
        EXPECT_THAT(std::vector<std::uint8_t>(out.begin(), out.begin() + count), ElementsAreArray(c.symbols));
    }
}

TEST(SplitIntoSymbolsTest, CountForPayloadSizesAndTooSmallOutput)
{
    // A payload of 24 + z bytes gives (8 * (24 + z) + 2) / 3 symbols.
    std::vector<std::uint8_t> bytes(24 + 326, 0x5C);
    // The largest payload here, 350 bytes, needs 934 symbols.
    std::vector<std::uint8_t> out(1500);
    for (std::size_t z : {0u, 1u, 2u, 23u, 100u, 326u}) {
        int count = 0;
        ASSERT_EQ(SplitIntoSymbols(bytes.data(), 24 + z, 3, 0, out.data(), out.size(), count), 0);
        // Adding 2 before dividing by 3 rounds up: 24 bytes are 192 bits and give 64 symbols,
        // while 25 bytes are 200 bits and give 67, the last one padded.
        EXPECT_EQ(count, static_cast<int>((8 * (24 + z) + 2) / 3)) << z;
    }
    int count = 0;
    ASSERT_EQ(SplitIntoSymbols(bytes.data(), 124, 3, 0, out.data(), out.size(), count), 0);
    EXPECT_EQ(count, 331);

    // 331 symbols do not fit 330: nothing is written.
    std::vector<std::uint8_t> small(330, 0xEE);
    count = 99;
    EXPECT_EQ(SplitIntoSymbols(bytes.data(), 124, 3, 0, small.data(), small.size(), count), -1);
    // The caller's count also survives a failed call.
    EXPECT_EQ(count, 99);
    EXPECT_EQ(small, std::vector<std::uint8_t>(330, 0xEE));
}

class BuildPayloadTest : public ::testing::Test {
protected:
    RenderState state;
    // 0xEE can't be a 3-bit symbol, so entries that were not written stay recognisable.
    std::vector<std::uint8_t> stream = std::vector<std::uint8_t>(kSymbolStreamSize, 0xEE);
    int count = -1;

    int Build() { return BuildPayload(state, kPayloadCapacityBits, kPayloadHeaderValue, stream.data(), stream.size(), count); }
};

TEST_F(BuildPayloadTest, ShortestTrackingText)
{
    state.payloadArea.fill(0x77);  // the payload area is cleared first
    ASSERT_EQ(Build(), 1);
    // An empty record still yields five separators, so the payload is 24 header bytes plus the
    // 23-byte member. Its 376 bits make (376 + 2) / 3 = 126 symbols.
    EXPECT_EQ(LittleEndian16(&state.payloadArea[0]), 47u);
    EXPECT_EQ(count, 126);
    EXPECT_TRUE(std::all_of(state.payloadArea.begin() + 47, state.payloadArea.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(BuildPayloadTest, HeaderCompressedTextAndSymbolStream)
{
    CopyIntoSlot(state.record, TrackingRecord::kDateTimeOffset, "210611093000", 12);
    CopyIntoSlot(state.record, TrackingRecord::kSerialOffset, "SN12345", 10);
    CopyIntoSlot(state.record, TrackingRecord::kUserOffset, "alice", 20);
    CopyIntoSlot(state.record, TrackingRecord::kTrackingOffset, "job 42", 32);
    state.formatVersion = 0x0102;  // distinct values show where each field lands
    state.formatKind = 0x05;
    ASSERT_EQ(Build(), 1);

    char text[kTrackingTextBuffer];
    // The expected member comes from the same formatter and compressor, so this test pins down the
    // layout around it and not the compressed bytes themselves.
    const std::size_t textLength = FormatTrackingText(state.record, text);
    const Tess::Vector<std::uint8_t> member = GzipBuffer(text, static_cast<int>(textLength));
    const std::size_t z = member.size();

    const std::uint8_t* area = state.payloadArea.data();
    const std::vector<std::uint8_t> header(area, area + 24);
    // Fields of two bytes are stored low byte first: the capacity 375 becomes 0x77, 0x01.
    EXPECT_THAT(header, ElementsAre(
        static_cast<std::uint8_t>((24 + z) & 0xFF), static_cast<std::uint8_t>((24 + z) >> 8),  // payload length
        24, 0,                        // header length
        0x05, 0, 0, 0,                // format kind, then zeros
        0, 0, 0, 0,
        375 & 0xFF, 375 >> 8,         // capacity in bytes
        0, 0,
        64, 0,                        // header value
        0x02, 0x01,                   // format version
        0, 0, 0, 0));
    EXPECT_TRUE(std::equal(member.begin(), member.end(), area + 24));
    EXPECT_TRUE(std::all_of(area + 24 + z, area + state.payloadArea.size(), [](std::uint8_t b) { return b == 0; }));

    // The stream is the payload bytes, 3 bits a symbol.
    ASSERT_EQ(count, static_cast<int>((8 * (24 + z) + 2) / 3));
    EXPECT_EQ(JoinSymbols(stream.data(), count, 24 + z), std::vector<std::uint8_t>(area, area + 24 + z));
    // JoinSymbols reads just the low three bits of a symbol, so stray higher bits would pass the
    // comparison above.
    EXPECT_TRUE(std::all_of(stream.begin(), stream.begin() + count, [](std::uint8_t s) { return s < 8; }));
    EXPECT_EQ(stream[static_cast<std::size_t>(count)], 0xEE);
}

TEST_F(BuildPayloadTest, FailsWhenTheStreamDoesNotFitTheOutput)
{
    // The stream needs 126 symbols, so 125 is one short and 126 fits exactly.
    EXPECT_EQ(BuildPayload(state, kPayloadCapacityBits, kPayloadHeaderValue, stream.data(), 125, count), 0);
    EXPECT_EQ(BuildPayload(state, kPayloadCapacityBits, kPayloadHeaderValue, stream.data(), 126, count), 1);
}

TEST_F(BuildPayloadTest, FailsWhenTheCompressedTextExceedsTheCapacity)
{
    // 23 compressed bytes: a capacity of 22 bytes is too small, 23 is enough.
    EXPECT_EQ(BuildPayload(state, 22 * 8 + 7, kPayloadHeaderValue, stream.data(), stream.size(), count), 0);
    // The capacity limits the compressed text without the header: 23 bytes pass although header
    // and text take 47. In the call above, 183 bits count as 22 whole bytes.
    ASSERT_EQ(BuildPayload(state, 23 * 8, kPayloadHeaderValue, stream.data(), stream.size(), count), 1);
    EXPECT_EQ(LittleEndian16(&state.payloadArea[0]), 23u);  // payload length capped at the capacity
    EXPECT_EQ(LittleEndian16(&state.payloadArea[12]), 23u);
}

// Assembling the record from the data blocks' symbols, and the kind and text
// of each way it fails: payloads built here byte by byte (header, gzip member
// made with zlib), cut into 3-bit symbols and handed out to blocks that each
// carry two 16-symbol chunks with their check byte.
#include "tools/limscan/blocks/PayloadAssembly.h"

#include "common/ByteOrder.h"
#include "patternformat/BlockIdentifier.h"
#include "patternformat/PayloadFormat.h"
#include "patternformat/SymbolField.h"
#include "patternformat/SymbolPacking.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The six fields joined as the tracking text holds them.
const std::string kSixFields = std::string("240101120000") + '\0' + "SN1" + '\0' + "" + '\0' + "user" + '\0' +
                               "extra" + '\0' + "Assembled";

Bytes Gzip(const std::string& text)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&stream, text.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

// A payload: the header every page carries, then `member`.
Bytes Payload(const Bytes& member)
{
    Bytes payload(PayloadHeader::kSize, 0);
    payload.reserve(PayloadHeader::kSize + member.size());
    WriteLe16(payload.data() + PayloadHeader::kPayloadLengthOffset,
              static_cast<std::uint16_t>(PayloadHeader::kSize + member.size()));
    WriteLe16(payload.data() + PayloadHeader::kHeaderLengthOffset, PayloadHeader::kSize);
    WriteLe16(payload.data() + PayloadHeader::kCapacityOffset, kPayloadCapacityBytes);
    WriteLe16(payload.data() + PayloadHeader::kHeaderValueOffset, kPayloadHeaderValue);
    WriteLe16(payload.data() + PayloadHeader::kFormatVersionOffset, kPayloadFormatVersion);
    payload.insert(payload.end(), member.begin(), member.end());
    return payload;
}

// Data blocks carrying the payload's stream: one from every chunk on, two
// chunks each, so every symbol lies in two blocks.
std::vector<BlockReading> Blocks(const Bytes& payload)
{
    const std::size_t count = RepackedCount(payload.size(), 8, 0, kSymbolBits);
    Bytes symbols(count);
    RepackSymbols(payload.data(), payload.size(), 8, 0, symbols.data(), count, kSymbolBits);
    std::vector<BlockReading> blocks;
    for (std::size_t offset = 0; offset < count; offset += kCheckChunkSymbols) {
        BlockReading block;
        block.inImage = block.isData = block.identified = true;
        block.offset = static_cast<int>(offset);
        block.checkByte = CheckByte(payload.data(), payload.size(), block.offset);
        for (std::size_t i = offset; i < count && i < offset + 2 * kCheckChunkSymbols; ++i)
            block.symbols.push_back(symbols[i]);
        blocks.push_back(block);
    }
    return blocks;
}

TEST(PayloadAssembly, EachFailureHasItsKind)
{
    const Bytes whole = Payload(Gzip(kSixFields));
    const struct {
        const char* name;
        std::function<std::vector<BlockReading>()> blocks;
        ReadFailureKind kind;
        std::string text;
    } cases[] = {
        {"whole record", [&] { return Blocks(whole); }, ReadFailureKind::None, ""},
        {"no identifier read",
         [&] {
             std::vector<BlockReading> blocks = Blocks(whole);
             for (BlockReading& b : blocks)
                 b.identified = false;
             return blocks;
         },
         ReadFailureKind::NoIdentifier, "data: no data block gave its identifier"},
        {"offsets past the last an identifier can name",
         [&] {
             std::vector<BlockReading> blocks = Blocks(whole);
             for (BlockReading& b : blocks)
                 b.offset += kStreamOffsetLimit;
             return blocks;
         },
         ReadFailureKind::NoIdentifier, "data: no data block gave its identifier"},
        {"a header of zeros", [&] { return Blocks(Bytes(whole.size(), 0)); }, ReadFailureKind::Payload,
         "payload: the header the blocks give does not match"},
        {"a length shorter than the header",
         [&] {
             Bytes payload = whole;
             WriteLe16(payload.data() + PayloadHeader::kPayloadLengthOffset, 10);
             return Blocks(payload);
         },
         ReadFailureKind::Payload, "payload: length 10 out of range"},
        {"every check byte wrong",
         [&] {
             std::vector<BlockReading> blocks = Blocks(whole);
             for (BlockReading& b : blocks)
                 b.checkByte ^= 1;
             return blocks;
         },
         ReadFailureKind::Payload, "payload: no block's check byte matches the payload"},
        {"symbols 96 to 111 in no block",
         [&] {
             std::vector<BlockReading> blocks = Blocks(whole);
             blocks.erase(blocks.begin() + 5, blocks.begin() + 7);
             return blocks;
         },
         ReadFailureKind::SymbolUnread, "stream symbol 96 was not read from any block"},
        {"a member that is not gzip", [&] { return Blocks(Payload(Bytes(40, 0x5A))); }, ReadFailureKind::Payload,
         "payload: the compressed tracking text does not inflate (CRC or length wrong)"},
        {"five fields", [&] { return Blocks(Payload(Gzip(kSixFields.substr(0, kSixFields.rfind('\0'))))); },
         ReadFailureKind::Payload, "payload: the tracking text does not hold six fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssembledPayload assembled = AssemblePayload(c.blocks());
        EXPECT_EQ(assembled.complete, c.kind == ReadFailureKind::None);
        EXPECT_EQ(assembled.failure.kind, c.kind) << assembled.failure;
        EXPECT_EQ(assembled.failure.text, c.text);
    }
    EXPECT_EQ(AssemblePayload(Blocks(whole)).fields.trackingText, "Assembled");
}

} // namespace

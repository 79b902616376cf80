#include "tools/limscan/blocks/PayloadAssembly.h"

#include "common/ByteOrder.h"
#include "patternformat/BlockIdentifier.h"
#include "patternformat/PayloadFormat.h"
#include "patternformat/SymbolField.h"
#include "patternformat/SymbolPacking.h"

#include <zlib.h>

#include <iterator>
#include <optional>

namespace {

constexpr int kByteBits = 8;

// The header fields every page carries the same. Columns: offset, value (the
// payload length is checked apart).
struct HeaderField {
    std::size_t offset;
    unsigned value;
};
constexpr HeaderField kHeaderFields[] = {
    {PayloadHeader::kHeaderLengthOffset, PayloadHeader::kSize},
    {PayloadHeader::kCapacityOffset, kPayloadCapacityBytes},
    {PayloadHeader::kHeaderValueOffset, kPayloadHeaderValue},
    {PayloadHeader::kFormatVersionOffset, kPayloadFormatVersion},
};

// Vote positions: every stream offset an identifier can name, and room for
// the symbols a block carries past the last of them.
constexpr std::size_t kSymbolsPastLastOffset = 64;
constexpr std::size_t kVotePositions = kStreamOffsetLimit + kSymbolsPastLastOffset;
// Voting rounds before the kept blocks must have settled.
constexpr int kVoteRounds = 8;
// Inflate output room: more than the longest tracking text, so a longer one shows.
constexpr std::size_t kInflateRoom = 512;
static_assert(kInflateRoom > kMaxTrackingTextLength, "room to see a tracking text that is too long");
// inflateInit2 window bits that read a gzip member.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

// Bytes from 3-bit symbols, most significant bit first. A symbol that was not
// read (-1) packs as all ones; a stream with one is refused later anyway.
std::vector<std::uint8_t> SymbolsToBytes(const std::vector<int>& symbols, std::size_t byteCount)
{
    std::vector<std::uint8_t> packed(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i)
        packed[i] = static_cast<std::uint8_t>(symbols[i] < 0 ? kSymbolMask : symbols[i]);
    std::vector<std::uint8_t> bytes(byteCount, 0);
    RepackSymbols(packed.data(), packed.size(), kSymbolBits, 0, bytes.data(), bytes.size(), kByteBits);
    return bytes;
}

bool Inflate(const std::uint8_t* member, std::size_t size, std::string& text)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(member);
    stream.avail_in = static_cast<uInt>(size);
    char out[kInflateRoom];
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = sizeof out;
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = sizeof out - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced > kMaxTrackingTextLength)
        return false;
    text.assign(out, produced);
    return true;
}

struct Vote {
    std::vector<std::array<int, kFieldOrder>> counts = std::vector<std::array<int, kFieldOrder>>(kVotePositions);

    void add(const BlockReading& block)
    {
        for (std::size_t i = 0; i < block.symbols.size(); ++i) {
            const std::size_t position = static_cast<std::size_t>(block.offset) + i;
            if (block.symbols[i] >= 0 && position < counts.size())
                ++counts[position][static_cast<std::size_t>(block.symbols[i])];
        }
    }

    // The winning symbol at each position, -1 where nothing was read.
    std::vector<int> winners() const
    {
        std::vector<int> symbols(counts.size(), -1);
        for (std::size_t p = 0; p < counts.size(); ++p) {
            int best = 0;
            for (int s = 1; s < kFieldOrder; ++s)
                if (counts[p][static_cast<std::size_t>(s)] > counts[p][static_cast<std::size_t>(best)])
                    best = s;
            if (counts[p][static_cast<std::size_t>(best)] > 0)
                symbols[p] = best;
        }
        return symbols;
    }
};

Vote VoteOf(const std::vector<const BlockReading*>& blocks)
{
    Vote vote;
    for (const BlockReading* block : blocks)
        vote.add(*block);
    return vote;
}

// A block that starts a 16-symbol chunk and carries all of it checks itself:
// its check byte covers exactly the six bytes its first 16 symbols make.
bool ChecksItself(const BlockReading& block)
{
    if (block.offset % kCheckChunkSymbols != 0 || block.symbols.size() < kCheckChunkSymbols)
        return false;
    std::vector<int> chunk(block.symbols.begin(), block.symbols.begin() + kCheckChunkSymbols);
    for (int symbol : chunk)
        if (symbol < 0)
            return false;
    const std::vector<std::uint8_t> bytes = SymbolsToBytes(chunk, kCheckChunkBytes);
    return CheckByte(bytes.data(), bytes.size(), 0) == block.checkByte;
}

// The blocks whose identifier was read and names a possible offset, and among
// them those that check themselves.
struct IdentifiedBlocks {
    std::vector<const BlockReading*> all;
    std::vector<const BlockReading*> selfChecked;
};

IdentifiedBlocks SortBlocks(const std::vector<BlockReading>& blocks)
{
    IdentifiedBlocks sorted;
    for (const BlockReading& block : blocks) {
        if (!block.identified || block.offset >= kStreamOffsetLimit)
            continue;
        sorted.all.push_back(&block);
        if (ChecksItself(block))
            sorted.selfChecked.push_back(&block);
    }
    return sorted;
}

// The payload length from the header the stream's first symbols make; none
// (with the reason in `failure`) when a fixed field differs or the length is
// out of range.
std::optional<std::size_t> ReadPayloadLength(const std::vector<int>& stream, ReadFailure& failure)
{
    const std::vector<std::uint8_t> header = SymbolsToBytes(stream, PayloadHeader::kSize);
    for (const HeaderField& field : kHeaderFields)
        if (ReadLe16(header.data() + field.offset) != field.value) {
            failure = {ReadFailureKind::Payload, "payload: the header the blocks give does not match"};
            return std::nullopt;
        }
    const unsigned length = ReadLe16(header.data() + PayloadHeader::kPayloadLengthOffset);
    if (length <= PayloadHeader::kSize || length > kPayloadCapacityBytes) {
        failure = {ReadFailureKind::Payload, "payload: length " + std::to_string(length) + " out of range"};
        return std::nullopt;
    }
    return length;
}

// The stream voted from the blocks that agree with it.
struct VotedStream {
    std::vector<int> symbols;                 // winners at every vote position
    std::vector<std::uint8_t> payload;        // the payload bytes they make
    std::size_t length = 0;                   // stream symbols of the payload
    std::vector<const BlockReading*> blocks;  // the blocks voted
};

// The first vote takes only the blocks that check themselves, when there are
// any: blocks misread as data blocks (on a blank or damaged part of the page)
// then cannot sway it. Every round checks all identified blocks against the
// rebuilt bytes, keeps the ones that agree and votes again, until the kept set
// no longer changes. None (with the reason in `failure`) when the header does
// not hold or no block agrees.
std::optional<VotedStream> VoteUntilSettled(const IdentifiedBlocks& identified, ReadFailure& failure)
{
    VotedStream voted;
    voted.blocks = identified.selfChecked.empty() ? identified.all : identified.selfChecked;
    for (int round = 0; round < kVoteRounds; ++round) {
        voted.symbols = VoteOf(voted.blocks).winners();
        const std::optional<std::size_t> length = ReadPayloadLength(voted.symbols, failure);
        if (!length)
            return std::nullopt;
        voted.length = RepackedCount(*length, kByteBits, 0, kSymbolBits);
        voted.payload = SymbolsToBytes(voted.symbols, *length);

        std::vector<const BlockReading*> kept;
        for (const BlockReading* block : identified.all)
            if (static_cast<std::size_t>(block->offset) < voted.length &&
                CheckByte(voted.payload.data(), voted.payload.size(), block->offset) == block->checkByte)
                kept.push_back(block);
        if (kept.empty()) {
            failure = {ReadFailureKind::Payload, "payload: no block's check byte matches the payload"};
            return std::nullopt;
        }
        const bool settled = kept == voted.blocks;
        voted.blocks = std::move(kept);
        if (settled)
            break;
    }
    return voted;
}

// How many blocks were used and rejected, and their codewords' state.
void CountBlocks(const std::vector<BlockReading>& blocks, const VotedStream& voted, AssembledPayload& result)
{
    result.dataBlocks = static_cast<int>(voted.blocks.size());
    for (const BlockReading* block : voted.blocks) {
        result.codewordsCorrected += block->codewordsCorrected;
        result.codewordsFailed += block->codewordsFailed;
    }
    for (const BlockReading& block : blocks)
        result.rejectedBlocks += block.identified;
    result.rejectedBlocks -= result.dataBlocks;
    result.used.assign(blocks.size(), false);
    for (const BlockReading* block : voted.blocks)
        result.used[static_cast<std::size_t>(block - blocks.data())] = true;
}

// Copies agreeing and disagreeing with the chosen symbol, per stream symbol;
// false (with the reason) at the first symbol no block gave.
bool CountAgreement(const VotedStream& voted, AssembledPayload& result)
{
    const Vote vote = VoteOf(voted.blocks);
    result.agreeing.assign(voted.length, 0);
    result.disagreeing.assign(voted.length, 0);
    for (std::size_t p = 0; p < voted.length; ++p) {
        if (voted.symbols[p] < 0) {
            result.failure = {ReadFailureKind::SymbolUnread,
                              "stream symbol " + std::to_string(p) + " was not read from any block"};
            return false;
        }
        for (int s = 0; s < kFieldOrder; ++s)
            (s == voted.symbols[p] ? result.agreeing[p] : result.disagreeing[p]) +=
                vote.counts[p][static_cast<std::size_t>(s)];
    }
    return true;
}

// The six texts from the compressed tracking text behind the header.
bool UnpackTrackingText(const std::vector<std::uint8_t>& payload, AssembledPayload& result)
{
    std::string text;
    if (!Inflate(payload.data() + PayloadHeader::kSize, payload.size() - PayloadHeader::kSize, text)) {
        result.failure = {ReadFailureKind::Payload,
                          "payload: the compressed tracking text does not inflate (CRC or length wrong)"};
        return false;
    }
    if (!SplitTrackingText(text, result.fields)) {
        result.failure = {ReadFailureKind::Payload, "payload: the tracking text does not hold six fields"};
        return false;
    }
    return true;
}

} // namespace

bool SplitTrackingText(const std::string& text, TrackingFields& fields)
{
    std::string* slots[] = {&fields.dateTime,  &fields.serialNumber, &fields.adapterAddress,
                            &fields.userName,  &fields.extraText,    &fields.trackingText};
    static_assert(std::size(slots) == kTrackingTextFields, "one text a field");
    std::size_t start = 0;
    for (std::size_t i = 0; i < kTrackingTextFields; ++i) {
        const std::size_t end = i + 1 < kTrackingTextFields ? text.find('\0', start) : text.size();
        if (end == std::string::npos)
            return false;
        *slots[i] = text.substr(start, end - start);
        start = end + 1;
    }
    return fields.trackingText.find('\0') == std::string::npos;
}

AssembledPayload AssemblePayload(const std::vector<BlockReading>& blocks)
{
    AssembledPayload result;
    const IdentifiedBlocks identified = SortBlocks(blocks);
    if (identified.all.empty()) {
        result.failure = {ReadFailureKind::NoIdentifier, "data: no data block gave its identifier"};
        return result;
    }
    const std::optional<VotedStream> voted = VoteUntilSettled(identified, result.failure);
    if (!voted)
        return result;
    CountBlocks(blocks, *voted, result);
    if (!CountAgreement(*voted, result) || !UnpackTrackingText(voted->payload, result))
        return result;
    result.complete = true;
    return result;
}

/*
 * Rebuilds one payload from many partly read blocks and takes six text fields out of it. Each
 * block gives 3-bit symbols from a known offset; these are put to a vote per position, the winners
 * are packed into bytes, and the blocks' check bytes then decide which blocks may vote in the next
 * round. Once the voters settle, the bytes after the header are inflated as a gzip member and
 * split at NUL characters. A step that fails stores a reason and returns early, so counts filled
 * in before it remain.
 */
#include "tools/limscan/PayloadAssembly.h"

#include <zlib.h>

namespace {

// Payload header fields, little-endian: offset, expected value (length is checked apart).
constexpr std::size_t kHeaderBytes = 24;
struct HeaderField {
    std::size_t offset;
    unsigned value;
};
// Offsets must stay at 22 or below, because Le16 also reads the byte after.
constexpr HeaderField kHeaderFields[] = {{2, 24}, {12, 375}, {16, 64}, {18, 1}};
constexpr unsigned kCapacityBytes = 375;
constexpr int kMaxOffset = 1024;
constexpr int kSymbolsPerCheck = 16;   // a check byte covers the 6 bytes of 16 symbols
constexpr std::size_t kMaxTrackingText = 169;

// There is no bounds check: offset + 1 must lie inside the vector. Bytes 0x77 0x01 give 0x177,
// which is 375.
unsigned Le16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return bytes[offset] | static_cast<unsigned>(bytes[offset + 1]) << 8;
}

// Bytes from 3-bit symbols, most significant bit first.
std::vector<std::uint8_t> SymbolsToBytes(const std::vector<int>& symbols, std::size_t byteCount)
{
    std::vector<std::uint8_t> bytes(byteCount, 0);
    for (std::size_t bit = 0; bit < byteCount * 8; ++bit) {
        const std::size_t symbol = bit / 3;
        const int value = symbol < symbols.size() ? symbols[symbol] : 0;
        // Bit 7, for example, is the middle bit of symbol 2 (7 / 3 = 2, 7 % 3 = 1) and becomes the
        // lowest bit of byte 0. Symbols past the end give zeros, but an unread symbol of -1 gives
        // three ones, so the bytes alone do not show that it is missing.
        if ((value >> (2 - bit % 3) & 1) != 0)
            bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] | 0x80u >> (bit % 8));
    }
    return bytes;
}

int CheckByte(const std::vector<std::uint8_t>& payload, int offset)
{
    int check = 0xAA;
    // Offset 20 falls in chunk 1, so bytes 6 to 11 are folded in; bytes beyond the payload count
    // as zero and leave the check unchanged.
    const std::size_t first = 6 * static_cast<std::size_t>(offset / kSymbolsPerCheck);
    for (std::size_t i = first; i < first + 6; ++i)
        check ^= i < payload.size() ? payload[i] : 0;
    return check;
}

bool Inflate(const std::uint8_t* member, std::size_t size, std::string& text)
{
    z_stream stream{};
    // Adding 16 makes zlib accept only a gzip wrapper, whose CRC and length it verifies before it
    // reports Z_STREAM_END.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(member);
    stream.avail_in = static_cast<uInt>(size);
    char out[512];
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = sizeof out;
    // One call has to finish the job: text that overflows the 512-byte buffer does not reach
    // Z_STREAM_END and is refused. Input left over after the gzip end is ignored.
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = sizeof out - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced > kMaxTrackingText)
        return false;
    text.assign(out, produced);
    return true;
}

struct Vote {
    std::vector<std::array<int, 8>> counts = std::vector<std::array<int, 8>>(kMaxOffset + 64);

    void add(const BlockReading& block)
    {
        for (std::size_t i = 0; i < block.symbols.size(); ++i) {
            const std::size_t position = static_cast<std::size_t>(block.offset) + i;
            // Symbols must not exceed 7, since only negative, unread ones are skipped here;
            // positions from 1088 up are dropped.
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
            // The comparison is strict, so a tie goes to the lower symbol: two votes each for 3
            // and 5 yield 3.
            for (int s = 1; s < 8; ++s)
                if (counts[p][static_cast<std::size_t>(s)] > counts[p][static_cast<std::size_t>(best)])
                    best = s;
            if (counts[p][static_cast<std::size_t>(best)] > 0)
                symbols[p] = best;
        }
        return symbols;
    }
};

// A block that starts a 16-symbol chunk and carries all of it checks itself:
// its check byte covers exactly the six bytes its first 16 symbols make.
bool ChecksItself(const BlockReading& block)
{
    if (block.offset % kSymbolsPerCheck != 0 || block.symbols.size() < kSymbolsPerCheck)
        return false;
    std::vector<int> chunk(block.symbols.begin(), block.symbols.begin() + kSymbolsPerCheck);
    for (int symbol : chunk)
        if (symbol < 0)
            return false;
    int check = 0xAA;
    for (std::uint8_t byte : SymbolsToBytes(chunk, 6))
        check ^= byte;
    return check == block.checkByte;
}

} // namespace

bool SplitTrackingText(const std::string& text, TrackingFields& fields)
{
    std::string* slots[] = {&fields.dateTime,  &fields.serialNumber, &fields.adapterAddress,
                            &fields.userName,  &fields.extraText,    &fields.trackingText};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        // The first five fields end at a NUL and the sixth takes the rest, which is empty when the
        // text stops right after the fifth NUL. On failure, fields already found stay written.
        const std::size_t end = i < 5 ? text.find('\0', start) : text.size();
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
    std::vector<const BlockReading*> identified;
    std::vector<const BlockReading*> selfChecked;
    for (const BlockReading& block : blocks) {
        if (!block.identified || block.offset >= kMaxOffset)
            continue;
        identified.push_back(&block);
        if (ChecksItself(block))
            selfChecked.push_back(&block);
    }
    if (identified.empty()) {
        result.failure = "no data block could be read";
        return result;
    }

    // The first vote takes only the blocks that check themselves, when there
    // are any: blocks misread as data blocks (on a blank or damaged part of
    // the page) then cannot sway it. Every round checks all identified blocks
    // against the rebuilt bytes, keeps the ones that agree and votes again,
    // until the kept set no longer changes.
    std::vector<const BlockReading*> usable = selfChecked.empty() ? identified : selfChecked;
    std::vector<std::uint8_t> payload;
    std::vector<int> stream;
    std::size_t streamLength = 0;
    for (int round = 0; round < 8; ++round) {
        Vote vote;
        for (const BlockReading* block : usable)
            vote.add(*block);
        stream = vote.winners();
        const std::vector<std::uint8_t> header = SymbolsToBytes(stream, kHeaderBytes);
        const unsigned length = Le16(header, 0);
        for (const HeaderField& field : kHeaderFields)
            if (Le16(header, field.offset) != field.value) {
                result.failure = "payload header does not match";
                return result;
            }
        // The lower bound leaves at least one compressed byte; the upper one keeps the stream at
        // 1000 symbols or fewer, inside the vote's 1088 positions.
        if (length <= kHeaderBytes || length > kCapacityBytes) {
            result.failure = "payload length " + std::to_string(length) + " out of range";
            return result;
        }
        // Rounded up to whole symbols: 100 bytes are 800 bits and need 267.
        streamLength = (8 * length + 2) / 3;
        payload = SymbolsToBytes(stream, length);

        std::vector<const BlockReading*> kept;
        for (const BlockReading* block : identified)
            if (static_cast<std::size_t>(block->offset) < streamLength &&
                CheckByte(payload, block->offset) == block->checkByte)
                kept.push_back(block);
        if (kept.empty()) {
            result.failure = "no block's check byte matches the payload";
            return result;
        }
        // Both lists keep the order of the input blocks, so comparing the pointers compares the
        // sets. When they are equal, another vote would give the same stream.
        const bool stable = kept == usable;
        usable = std::move(kept);
        if (stable)
            break;
    }
    result.dataBlocks = static_cast<int>(usable.size());
    for (const BlockReading* block : usable) {
        result.codewordsCorrected += block->codewordsCorrected;
        result.codewordsFailed += block->codewordsFailed;
    }
    // This also counts identified blocks that were skipped for their offset; with 10 identified
    // and 7 kept, 3 are rejected.
    for (const BlockReading& block : blocks)
        result.rejectedBlocks += block.identified;
    result.rejectedBlocks -= result.dataBlocks;

    // Agreement per stream symbol.
    Vote vote;
    for (const BlockReading* block : usable)
        vote.add(*block);
    result.agreeing.assign(streamLength, 0);
    result.disagreeing.assign(streamLength, 0);
    for (std::size_t p = 0; p < streamLength; ++p) {
        // Catches the -1 positions that SymbolsToBytes turned into ones, before the payload is
        // inflated.
        if (stream[p] < 0) {
            result.failure = "stream symbol " + std::to_string(p) + " was not read from any block";
            return result;
        }
        for (int s = 0; s < 8; ++s)
            (s == stream[p] ? result.agreeing[p] : result.disagreeing[p]) += vote.counts[p][static_cast<std::size_t>(s)];
    }

    std::string text;
    if (!Inflate(payload.data() + kHeaderBytes, payload.size() - kHeaderBytes, text)) {
        result.failure = "compressed tracking text does not inflate (CRC or length wrong)";
        return result;
    }
    if (!SplitTrackingText(text, result.fields)) {
        result.failure = "tracking text does not hold six fields";
        return result;
    }
    result.complete = true;
    return result;
}

#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"

#include "common/ByteOrder.h"
#include "patternformat/SymbolField.h"
#include "patternformat/SymbolPacking.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

namespace {

constexpr std::size_t kPieceSize = 4096;  // deflate output is collected in pieces of this size

// Deflate, no flags, modification time 0, no extra flags, operating system 11.
constexpr std::uint8_t kGzipHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};

constexpr std::size_t kTextBufferSize = 500;     // tracking text buffer; also the limit on the compressed text
static_assert(kTrackingTextBuffer <= kTextBufferSize, "the tracking text must fit its buffer");
constexpr int kByteBits = 8;

// Ends a started deflate stream on every way out.
struct DeflateStream {
    z_stream stream{};
    bool started = false;
    ~DeflateStream()
    {
        if (started)
            deflateEnd(&stream);
    }
};

} // namespace

Tess::Vector<std::uint8_t> GzipBuffer(const char* text, int length)
{
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    Tess::Vector<std::uint8_t> result;

    // Step 1: a raw deflate stream (no zlib wrapper, 32 KiB window) and the output piece.
    DeflateStream deflater;
    z_stream& s = deflater.stream;
    // deflateInit2 passes this zlib's own version text and sizeof(z_stream); zlib refuses any other pair.
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return result;
    deflater.started = true;
    Tess::Vector<std::uint8_t> piece;
    try {
        piece.resize(kPieceSize);
    } catch (const std::bad_alloc&) {
        return result;
    }

    // Step 2: member header.
    result.insert(result.end(), std::begin(kGzipHeader), std::end(kGzipHeader));

    // Step 3: the whole text, emptying the piece whenever it is full.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
    s.avail_in = static_cast<uInt>(size);
    s.next_out = piece.data();
    s.avail_out = static_cast<uInt>(kPieceSize);
    int err = Z_OK;
    while (s.avail_in != 0) {
        if (s.avail_out == 0) {
            result.insert(result.end(), piece.begin(), piece.end());
            s.next_out = piece.data();
            s.avail_out = static_cast<uInt>(kPieceSize);
        }
        err = deflate(&s, Z_NO_FLUSH);
        if (err != Z_OK)
            break;
    }

    // Step 4: the CRC-32 of the whole text, for the trailer.
    const unsigned long crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text), static_cast<uInt>(size));

    // Step 5: finish. Deflate has flushed everything only once it leaves room in the piece.
    bool done = false;
    for (;;) {
        const std::size_t produced = kPieceSize - s.avail_out;
        if (produced != 0) {
            result.insert(result.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(produced));
            s.next_out = piece.data();
            s.avail_out = static_cast<uInt>(kPieceSize);
        }
        if (done)
            break;
        err = deflate(&s, Z_FINISH);
        // A second finish with nothing left to write reports Z_BUF_ERROR: not an error.
        if (produced == 0 && err == Z_BUF_ERROR)
            err = Z_OK;
        done = s.avail_out != 0 || err == Z_STREAM_END;
        if (err != Z_OK && err != Z_STREAM_END)
            break;
    }

    // Step 6: member trailer.
    if (err == Z_OK || err == Z_STREAM_END) {
        AppendLe32(result, static_cast<std::uint32_t>(crc));
        AppendLe32(result, static_cast<std::uint32_t>(s.total_in));
    }
    return result;
}

int SplitIntoSymbols(const std::uint8_t* bytes, std::size_t byteCount, int bitsPerSymbol, int firstBit,
                     std::uint8_t* output, std::size_t outputSize, int& count)
{
    if (bitsPerSymbol < 1 || bitsPerSymbol > kByteBits)
        throw std::invalid_argument("SplitIntoSymbols: bits per symbol must be 1 to 8");
    if (firstBit < 0 || static_cast<std::size_t>(firstBit) > kByteBits * byteCount)
        throw std::invalid_argument("SplitIntoSymbols: first bit lies outside the bytes");

    const auto start = static_cast<std::size_t>(firstBit);
    const std::size_t symbols = RepackedCount(byteCount, kByteBits, start, bitsPerSymbol);
    if (symbols > outputSize)
        return -1;
    RepackSymbols(bytes, byteCount, kByteBits, start, output, symbols, bitsPerSymbol);
    count = static_cast<int>(symbols);
    return 0;
}

namespace {

// The tracking text of the record as one gzip member.
Tess::Vector<std::uint8_t> CompressTrackingText(const TrackingRecord& record)
{
    char text[kTextBufferSize] = {};
    const std::size_t textLength = FormatTrackingText(record, text);
    return GzipBuffer(text, static_cast<int>(textLength));
}

// The header fields in front of `compressedLength` bytes of compressed text.
void WritePayloadHeader(RenderState& state, std::size_t compressedLength, std::size_t capacityBytes, int headerValue)
{
    std::uint8_t* area = state.payloadArea.data();
    const std::size_t payloadLength = std::min(compressedLength + PayloadHeader::kSize, capacityBytes);
    WriteLe16(area + PayloadHeader::kPayloadLengthOffset, static_cast<std::uint16_t>(payloadLength));
    WriteLe16(area + PayloadHeader::kHeaderLengthOffset, static_cast<std::uint16_t>(PayloadHeader::kSize));
    area[PayloadHeader::kFormatKindOffset] = state.formatKind;
    WriteLe16(area + PayloadHeader::kCapacityOffset, static_cast<std::uint16_t>(capacityBytes));
    WriteLe16(area + PayloadHeader::kHeaderValueOffset, static_cast<std::uint16_t>(headerValue));
    WriteLe16(area + PayloadHeader::kFormatVersionOffset, state.formatVersion);
}

} // namespace

int BuildPayload(RenderState& state, int capacityBits, int headerValue, std::uint8_t* output,
                 std::size_t outputSize, int& count)
{
    count = 0;
    std::fill(state.payloadArea.begin(), state.payloadArea.end(), std::uint8_t{0});
    if (capacityBits < 0)
        return 0;
    const std::size_t capacityBytes = static_cast<std::size_t>(capacityBits) / kByteBits;
    const std::size_t room = kPayloadAreaSize - PayloadHeader::kSize;

    try {
        const Tess::Vector<std::uint8_t> compressed = CompressTrackingText(state.record);
        const std::size_t z = compressed.size();
        if (z > kTextBufferSize || z > capacityBytes || z > room)
            return 0;

        // Header, then the compressed text; every later byte stays 0.
        std::uint8_t* area = state.payloadArea.data();
        WritePayloadHeader(state, z, capacityBytes, headerValue);
        std::copy(compressed.begin(), compressed.end(), area + PayloadHeader::kSize);

        int symbols = 0;
        if (SplitIntoSymbols(area, PayloadHeader::kSize + z, kSymbolBits, 0, output, outputSize, symbols) != 0)
            return 0;
        count = symbols;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

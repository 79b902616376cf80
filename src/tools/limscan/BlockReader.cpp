#include "tools/limscan/BlockReader.h"

#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"
#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "tools/limscan/ReedSolomonDecoder.h"

#include <array>

namespace {

constexpr int kGroups = 16;
constexpr int kIdentifierSymbols = 6;
constexpr int kMinimumGroups = 6;

// Decodes consecutive codewords of `symbols` split as SplitCodewords gives for
// their count; appends every codeword's data symbols to `data` (-1 for the
// data of a codeword that failed). A codeword holding a symbol marked in
// `unreadable` (read from blank modules) counts as failed.
void DecodeCodewords(std::vector<std::uint8_t>& symbols, const std::vector<bool>& unreadable, std::vector<int>& data,
                     int& corrected, int& failed)
{
    const CodewordSplit split = SplitCodewords(static_cast<int>(symbols.size()));
    std::size_t start = 0;
    for (int i = 0; i < split.count; ++i) {
        const int length = split.lengths[static_cast<std::size_t>(i)];
        const CodewordShape shape = ShapeOfCodeword(length);
        bool blank = false;
        for (std::size_t k = start; k < start + static_cast<std::size_t>(length) && k < unreadable.size(); ++k)
            blank = blank || unreadable[k];
        const int fixed = blank ? -1 : DecoderForLength(length).Decode(symbols.data() + start);
        if (fixed > 0)
            ++corrected;
        if (fixed < 0)
            ++failed;
        for (int k = 0; k < shape.data; ++k)
            data.push_back(fixed < 0 ? -1 : symbols[start + static_cast<std::size_t>(k)]);
        start += static_cast<std::size_t>(length);
    }
}

std::vector<std::uint8_t> BitsToSymbols(const std::uint8_t* bits, std::size_t count)
{
    std::vector<std::uint8_t> symbols(count / 3);
    for (std::size_t i = 0; i < symbols.size(); ++i)
        symbols[i] = static_cast<std::uint8_t>(bits[3 * i] << 2 | bits[3 * i + 1] << 1 | bits[3 * i + 2]);
    return symbols;
}

constexpr int kFirstMapCodewordBits = 21;   // seven 3-bit symbols

bool FirstMapCodewordDecodes(const std::uint8_t* bits)
{
    std::vector<std::uint8_t> symbols = BitsToSymbols(bits, kFirstMapCodewordBits);
    return DecoderForLength(7).Decode(symbols.data()) >= 0;
}

bool Inside(const PatternImage& image, std::int32_t x, std::int32_t y)
{
    return x >= 0 && y >= 0 && x < image.widthPx() && y < image.heightPx();
}

} // namespace

bool DecodeGroupMap(const std::uint8_t (&bits)[48], bool (&flags)[16], int& corrected, int& failed)
{
    std::vector<std::uint8_t> symbols = BitsToSymbols(bits, 48);
    std::vector<int> data;
    const int failedBefore = failed;
    DecodeCodewords(symbols, {}, data, corrected, failed);
    if (failed != failedBefore || data.size() != 8)
        return false;
    // Map symbols fill the data positions in order; the last two stay 0.
    if (data[6] != 0 || data[7] != 0 || (data[5] & 1) != 0)
        return false;
    bool all = true;
    for (int g = 0; g < kGroups; ++g) {
        const int symbol = data[static_cast<std::size_t>(g / 3)];
        flags[g] = (symbol >> (2 - g % 3) & 1) != 0;
        all = all && flags[g];
    }
    const bool allFlag = (data[5] >> 1 & 1) != 0;
    return allFlag == all;
}

BlockReading ReadBlock(const ModuleReader& modules, std::int32_t ox, std::int32_t oy)
{
    BlockReading block;
    const PatternImage& image = modules.image();
    auto at = [&](BlockOffset o, std::int32_t& x, std::int32_t& y) {
        x = ox + 3 * o.tx;
        y = oy + 3 * o.ty;
        return Inside(image, x, y);
    };

    // The whole block must lie in the image.
    for (int i = 0; i < 72; ++i) {
        std::int32_t x, y;
        if (!at(kFrameOffsets[static_cast<std::size_t>(i)], x, y))
            return block;
    }
    for (const BlockOffset& o : kModuleOffsets) {
        std::int32_t x, y;
        if (!at(o, x, y))
            return block;
    }
    block.inImage = true;

    // Group map from the two map bands; ring value 1 (background cells) is bit 1.
    std::uint8_t mapBits[48];
    for (int i = 0; i < 48; ++i) {
        const std::size_t ring = static_cast<std::size_t>(i < 24 ? i : i + 24);
        std::int32_t x, y;
        at(kFrameOffsets[ring], x, y);
        const ModuleReading reading = modules.read(x, y);
        if (reading.blank)
            return block;   // white paper, or a part of the page that was lost
        mapBits[i] = reading.word ? 0 : 1;
        // Half the blocks of a page carry no data: most of them already fail
        // the map's first codeword (its first 21 bits).
        if (i == kFirstMapCodewordBits - 1 && !FirstMapCodewordDecodes(mapBits))
            return block;
    }

    bool flags[kGroups];
    if (!DecodeGroupMap(mapBits, flags, block.codewordsCorrected, block.codewordsFailed))
        return block;
    for (bool flag : flags)
        block.usableGroups += flag;
    if (block.usableGroups < kMinimumGroups)
        return block;
    block.isData = true;

    // Data modules of the usable groups, in table order; word cells are bit 1.
    bool dataModule[144] = {};
    for (int g = 0; g < kGroups; ++g) {
        if (!flags[g])
            continue;
        for (int m = 0; m < 9; ++m)
            dataModule[12 * (3 * (g / 4) + m / 3) + 3 * (g % 4) + m % 3] = true;
    }
    std::vector<std::uint8_t> bits;
    std::vector<bool> unreadable;   // per symbol
    for (std::size_t i = 0; i < kModuleOffsets.size(); ++i) {
        if (!dataModule[i])
            continue;
        std::int32_t x, y;
        at(kModuleOffsets[i], x, y);
        const ModuleReading reading = modules.read(x, y);
        if (bits.size() % 3 == 0)
            unreadable.push_back(false);
        if (reading.blank)
            unreadable.back() = true;
        bits.push_back(reading.word ? 1 : 0);
    }
    std::vector<std::uint8_t> symbols = BitsToSymbols(bits.data(), bits.size());
    std::vector<int> data;
    DecodeCodewords(symbols, unreadable, data, block.codewordsCorrected, block.codewordsFailed);
    if (data.size() < kIdentifierSymbols)
        return block;

    // Identifier: six symbols, most significant first: offset * 256 + check byte.
    int identifier = 0;
    for (int i = 0; i < kIdentifierSymbols; ++i) {
        if (data[static_cast<std::size_t>(i)] < 0)
            return block;
        identifier = identifier << 3 | data[static_cast<std::size_t>(i)];
    }
    block.identified = true;
    block.offset = identifier >> 8;
    block.checkByte = identifier & 0xFF;
    block.symbols.assign(data.begin() + kIdentifierSymbols, data.end());
    return block;
}

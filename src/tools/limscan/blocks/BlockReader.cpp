#include "tools/limscan/blocks/BlockReader.h"

#include "patternformat/BlockIdentifier.h"
#include "patternformat/CodewordLayout.h"
#include "patternformat/GroupMap.h"
#include "patternformat/SymbolField.h"
#include "patternformat/SymbolPacking.h"
#include "tools/limscan/blocks/ReedSolomonDecoder.h"

#include <array>
#include <optional>

namespace {

// Decodes consecutive codewords of `symbols` split as the renderer splits
// their count; appends every codeword's data symbols to `data` (-1 for the
// data of a codeword that failed). Symbols marked in `unreadable` (read from
// blank modules) are erasures, which the codeword's parity fills in.
void DecodeCodewords(std::vector<std::uint8_t>& symbols, const std::vector<bool>& unreadable, std::vector<int>& data,
                     int& corrected, int& failed)
{
    const CodewordSplit split = SplitCodewords(static_cast<int>(symbols.size()), kMaxCodewordLength);
    std::size_t start = 0;
    for (int i = 0; i < split.count; ++i) {
        const int length = split.lengths[static_cast<std::size_t>(i)];
        const CodewordShape shape = ShapeOfCodeword(length);
        bool erased[kLongestCodeword] = {};
        for (std::size_t k = start; k < start + static_cast<std::size_t>(length) && k < unreadable.size(); ++k)
            erased[k - start] = unreadable[k];
        const int fixed = DecoderForLength(length).DecodeWithErasures(symbols.data() + start, erased);
        if (fixed > 0)
            ++corrected;
        if (fixed < 0)
            ++failed;
        for (int k = 0; k < shape.data; ++k)
            data.push_back(fixed < 0 ? -1 : symbols[start + static_cast<std::size_t>(k)]);
        start += static_cast<std::size_t>(length);
    }
}

// Module bits (0 or 1) three at a time into symbols; a leftover bit or two is dropped.
std::vector<std::uint8_t> BitsToSymbols(const std::uint8_t* bits, std::size_t count)
{
    std::vector<std::uint8_t> symbols(count / kSymbolBits);
    RepackSymbols(bits, count, 1, 0, symbols.data(), symbols.size(), kSymbolBits);
    return symbols;
}

// The map's first codeword, the longest of its split, lies in its first bits.
int FirstMapCodewordLength()
{
    return SplitCodewords(kGroupMapCodedSymbols, kMaxCodewordLength).lengths[0];
}

bool FirstMapCodewordDecodes(const std::uint8_t* bits)
{
    const int length = FirstMapCodewordLength();
    std::vector<std::uint8_t> symbols = BitsToSymbols(bits, static_cast<std::size_t>(length * kSymbolBits));
    return DecoderForLength(length).Decode(symbols.data()) >= 0;
}

// Notes a module's decision for the debug picture.
void Trace(const ModuleSource& modules, std::int32_t ox, std::int32_t oy, BlockOffset o,
           const ModuleReading& reading, ReadTrace* trace)
{
    if (trace == nullptr)
        return;
    TracedModule module{};
    modules.imagePosition(ox, oy, o, module.x, module.y);
    module.decision = reading.seen;
    trace->modules.push_back(module);
}

// The 48 map bits from the two map bands; ring value 1 (background cells) is
// bit 1. False on a blank module (white paper, or a part of the page that was
// lost) and, since half the blocks of a page carry no data and most of them
// fail there, as soon as the map's first codeword fails.
bool ReadMapBits(const ModuleSource& modules, std::int32_t ox, std::int32_t oy, std::uint8_t (&bits)[kMapBits],
                 ReadTrace* trace)
{
    const int firstCodewordBits = FirstMapCodewordLength() * kSymbolBits;
    for (int i = 0; i < kMapBits; ++i) {
        const BlockOffset o = kFrameOffsets[static_cast<std::size_t>(MapBitPosition(i))];
        const ModuleReading reading = modules.read(ox, oy, o);
        Trace(modules, ox, oy, o, reading, trace);
        if (reading.blank)
            return false;
        bits[i] = reading.word ? 0 : 1;
        if (i == firstCodewordBits - 1 && !FirstMapCodewordDecodes(bits))
            return false;
    }
    return true;
}

// The data symbols of the usable groups' modules, in table order; word cells
// are bit 1. `unreadable` marks, per symbol, those with a blank module.
std::vector<std::uint8_t> ReadDataSymbols(const ModuleSource& modules, std::int32_t ox, std::int32_t oy,
                                          const bool (&flags)[kGroups], std::vector<bool>& unreadable,
                                          ReadTrace* trace)
{
    bool dataModule[kDataModules] = {};
    for (int g = 0; g < kGroups; ++g) {
        if (!flags[g])
            continue;
        for (int m = 0; m < kGroupModules; ++m)
            dataModule[GroupModuleIndex(g, m)] = true;
    }
    std::vector<std::uint8_t> bits;
    for (std::size_t i = 0; i < kModuleOffsets.size(); ++i) {
        if (!dataModule[i])
            continue;
        const ModuleReading reading = modules.read(ox, oy, kModuleOffsets[i]);
        Trace(modules, ox, oy, kModuleOffsets[i], reading, trace);
        if (bits.size() % kSymbolBits == 0)
            unreadable.push_back(false);
        if (reading.blank)
            unreadable.back() = true;
        bits.push_back(reading.word ? 1 : 0);
    }
    return BitsToSymbols(bits.data(), bits.size());
}

// The identifier from the first data positions; none when one of them failed.
std::optional<std::uint32_t> ReadIdentifier(const std::vector<int>& data)
{
    std::array<std::uint8_t, kIdentifierSymbols> symbols{};
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (data[i] < 0)
            return std::nullopt;
        symbols[i] = static_cast<std::uint8_t>(data[i]);
    }
    return IdentifierFromSymbols(symbols);
}

} // namespace

bool DecodeGroupMap(const std::uint8_t (&bits)[kMapBits], bool (&flags)[kGroups], int& corrected, int& failed)
{
    std::vector<std::uint8_t> symbols = BitsToSymbols(bits, kMapBits);
    std::vector<int> data;
    const int failedBefore = failed;
    DecodeCodewords(symbols, {}, data, corrected, failed);
    if (failed != failedBefore || data.size() != kGroupMapDataPositions)
        return false;
    std::array<std::uint8_t, kGroupMapDataPositions> mapData{};
    for (std::size_t i = 0; i < mapData.size(); ++i)
        mapData[i] = static_cast<std::uint8_t>(data[i]);
    return ReadGroupMap(mapData, flags);
}

BlockReading ReadBlock(const ModuleSource& modules, std::int32_t ox, std::int32_t oy, ReadTrace* trace)
{
    BlockReading block;
    if (!modules.blockInImage(ox, oy))
        return block;
    block.inImage = true;
    block.ox = ox;
    block.oy = oy;

    std::uint8_t mapBits[kMapBits];
    if (!ReadMapBits(modules, ox, oy, mapBits, trace))
        return block;
    bool flags[kGroups];
    if (!DecodeGroupMap(mapBits, flags, block.codewordsCorrected, block.codewordsFailed))
        return block;
    for (bool flag : flags)
        block.usableGroups += flag;
    if (block.usableGroups < kMinDataGroups)
        return block;
    block.isData = true;

    std::vector<bool> unreadable;
    std::vector<std::uint8_t> symbols = ReadDataSymbols(modules, ox, oy, flags, unreadable, trace);
    std::vector<int> data;
    DecodeCodewords(symbols, unreadable, data, block.codewordsCorrected, block.codewordsFailed);
    if (data.size() < kIdentifierSymbols)
        return block;

    const std::optional<std::uint32_t> identifier = ReadIdentifier(data);
    if (!identifier)
        return block;
    block.identified = true;
    block.offset = IdentifierOffset(*identifier);
    block.checkByte = IdentifierCheckByte(*identifier);
    block.symbols.assign(data.begin() + kIdentifierSymbols, data.end());
    return block;
}

#include "tools/limscan/blocks/ReedSolomonDecoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

using Word = std::array<std::uint8_t, kLongestCodeword>;

// Calls visit(pattern) for every error pattern of `length` symbols with at most
// `maxWeight` non-zero symbols, positions from `first` on still free.
template <class Visit>
void ForEachErrorPattern(std::uint8_t* pattern, int length, int first, int maxWeight, Visit& visit)
{
    visit(static_cast<const std::uint8_t*>(pattern));
    if (maxWeight == 0)
        return;
    for (int position = first; position < length; ++position) {
        for (int value = 1; value <= kSymbolMask; ++value) {
            pattern[position] = static_cast<std::uint8_t>(value);
            ForEachErrorPattern(pattern, length, position + 1, maxWeight - 1, visit);
        }
        pattern[position] = 0;
    }
}

} // namespace

ReedSolomonDecoder::ReedSolomonDecoder(int length)
    : shape_(ShapeOfCodeword(length)),
      patternOfRemainder_(std::size_t{1} << (kSymbolBits * shape_.parity), kNoPattern)
{
    Word pattern{};
    auto record = [this](const std::uint8_t* errors) {
        const int remainder = Remainder(errors);
        std::int16_t& slot = patternOfRemainder_[static_cast<std::size_t>(remainder)];
        if (slot != kNoPattern)
            throw std::logic_error("ReedSolomonDecoder: two correctable error patterns share a remainder");
        slot = static_cast<std::int16_t>(patterns_.size() / static_cast<std::size_t>(shape_.length));
        patterns_.insert(patterns_.end(), errors, errors + shape_.length);
    };
    ForEachErrorPattern(pattern.data(), shape_.length, 0, CorrectableErrors(), record);
}

int ReedSolomonDecoder::Remainder(const std::uint8_t* word) const
{
    Word reencoded{};
    std::copy(word, word + shape_.data, reencoded.begin());
    ComputeParity(reencoded.data(), shape_);
    int remainder = 0;
    for (int j = 0; j < shape_.parity; ++j)
        remainder |= ((reencoded[static_cast<std::size_t>(shape_.data + j)] ^ word[shape_.data + j]) & kSymbolMask)
                     << (kSymbolBits * j);
    return remainder;
}

int ReedSolomonDecoder::Decode(std::uint8_t* codeword) const
{
    // The arithmetic sees the low 3 bits; a symbol out of range differs from
    // every codeword symbol, so it is counted as an error separately.
    Word word{};
    for (int i = 0; i < shape_.length; ++i)
        word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(codeword[i] & kSymbolMask);

    const int index = patternOfRemainder_[static_cast<std::size_t>(Remainder(word.data()))];
    if (index == kNoPattern)
        return -1;
    const std::uint8_t* errors = &patterns_[static_cast<std::size_t>(index) * static_cast<std::size_t>(shape_.length)];
    int changed = 0;
    for (int i = 0; i < shape_.length; ++i) {
        word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word[static_cast<std::size_t>(i)] ^ errors[i]);
        if (word[static_cast<std::size_t>(i)] != codeword[i])
            ++changed;
    }
    // The masked word is within t of the codeword found; the input itself may
    // not be once its out-of-range symbols are counted.
    if (changed > CorrectableErrors())
        return -1;
    std::copy(word.begin(), word.begin() + shape_.length, codeword);
    return changed;
}

int ReedSolomonDecoder::DecodeWithErasures(std::uint8_t* codeword, const bool* erased) const
{
    std::array<int, kLongestCodeword> lost{};
    int f = 0;
    for (int i = 0; i < shape_.length; ++i)
        if (erased[i])
            lost[static_cast<std::size_t>(f++)] = i;
    if (f == 0)
        return Decode(codeword);
    if (f > shape_.parity)
        return -1;
    // Errors that may lie among the symbols read beside the f lost ones.
    const int errorsRead = (shape_.parity - f) / 2;
    const int fillings = 1 << (kSymbolBits * f);
    for (int filling = 0; filling < fillings; ++filling) {
        Word word{};
        std::copy(codeword, codeword + shape_.length, word.begin());
        for (int j = 0; j < f; ++j)
            word[static_cast<std::size_t>(lost[static_cast<std::size_t>(j)])] =
                static_cast<std::uint8_t>((filling >> (kSymbolBits * j)) & kSymbolMask);
        if (Decode(word.data()) < 0)
            continue;
        int changedRead = 0, changed = 0;
        for (int i = 0; i < shape_.length; ++i) {
            const bool differs = word[static_cast<std::size_t>(i)] != codeword[i];
            changed += differs;
            changedRead += differs && !erased[i];
        }
        if (changedRead > errorsRead)
            continue;
        std::copy(word.begin(), word.begin() + shape_.length, codeword);
        return changed;
    }
    return -1;
}

const ReedSolomonDecoder& DecoderForLength(int length)
{
    if (length < kShortestCodeword || length > kLongestCodeword)
        throw std::out_of_range("DecoderForLength: a codeword has 3 to 7 symbols");
    // Aggregate initialisation builds the decoders in place; C++ guarantees
    // the static is initialised once even with concurrent first calls.
    static_assert(std::size(kCodewordShapes) == 5, "one decoder a codeword shape");
    static const std::array<ReedSolomonDecoder, std::size(kCodewordShapes)> decoders{
        ReedSolomonDecoder(3), ReedSolomonDecoder(4), ReedSolomonDecoder(5), ReedSolomonDecoder(6),
        ReedSolomonDecoder(7),
    };
    return decoders[static_cast<std::size_t>(length - kShortestCodeword)];
}

#pragma once

#include "patternformat/CodewordLayout.h"
#include "patternformat/SymbolField.h"

#include <cstdint>
#include <vector>

// Decoder for the short Reed-Solomon codewords the renderer places on the
// page: 3-bit symbols over GF(8) (patternformat/SymbolField.h), systematic, k
// data symbols first and n - k parity symbols after them, in the shapes of
// patternformat/CodewordLayout.h, all shortened from the length-7 code; each
// corrects up to t = parity / 2 symbol errors.
//
// Decoding is by syndrome table. The remainder of a received word (its data
// re-encoded, XORed with its received parity) is linear in the error and zero
// for a codeword, so it depends on the error pattern alone. The table maps the
// remainder of every error pattern of weight <= t to that pattern; at most
// 8^parity (4096) entries, built once per length.
//
// Immutable after construction: Decode may run on several threads at once.
class ReedSolomonDecoder {
public:
    // The decoder for codewords of `length` symbols, 3 .. 7.
    // Throws std::out_of_range for any other length, std::logic_error if two
    // correctable error patterns share a remainder (cannot happen for these
    // codes: 2t is below their minimum distance).
    explicit ReedSolomonDecoder(int length);

    // Corrects one received codeword of Length() symbols in place (caller-owned,
    // one symbol per byte, data first). A symbol outside 0 .. 7 counts as an
    // error in its position and is never kept.
    // Returns the number of symbols changed, 0 .. CorrectableErrors(), or -1
    // when no codeword lies within that distance of the input; the buffer is
    // then left as it was. With more errors than t the result may be a wrong
    // codeword, but it is always a codeword.
    int Decode(std::uint8_t* codeword) const;

    // Corrects a received codeword some of whose symbols are known to be lost
    // (`erased[i]`): f erasures and e errors elsewhere are corrected where
    // 2e + f <= n - k, by trying every value of the lost symbols (8^f, at most
    // 4096) and keeping the one codeword that lies within e of the symbols
    // that were read. Returns the number of symbols changed or filled in, or
    // -1 when there is none or more than n - k symbols are lost; the buffer is
    // then left as it was.
    int DecodeWithErasures(std::uint8_t* codeword, const bool* erased) const;

    int Length() const { return shape_.length; }        // n, symbols
    int DataLength() const { return shape_.data; }      // k
    int ParityLength() const { return shape_.parity; }  // n - k
    int CorrectableErrors() const { return shape_.parity / 2; }  // t

private:
    // Remainder of `word` (n symbols, each 0 .. 7) packed 3 bits per parity
    // position, the first parity position in the low bits.
    int Remainder(const std::uint8_t* word) const;

    static constexpr int kNoPattern = -1;

    CodewordShape shape_;
    // Remainder -> index of its error pattern in patterns_, or kNoPattern.
    std::vector<std::int16_t> patternOfRemainder_;
    // Correctable error patterns, n symbols each, one after the other.
    std::vector<std::uint8_t> patterns_;
};

// The shared decoder for codewords of `length` symbols (3 .. 7), built on
// first use for all five lengths (thread-safe) and kept for the program's
// lifetime. Throws std::out_of_range for any other length.
const ReedSolomonDecoder& DecoderForLength(int length);

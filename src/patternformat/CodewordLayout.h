#pragma once

#include <array>

// How a block's symbols form Reed-Solomon codewords (field: SymbolField.h).

// Shape of one codeword.
struct CodewordShape {
    int length;   // n, symbols
    int data;     // k
    int parity;   // n - k, the number of roots
};

// The codeword shapes, shortest first. Columns: length n, data symbols k, parity symbols n - k.
inline constexpr CodewordShape kCodewordShapes[] = {
    {3, 1, 2},
    {4, 2, 2},
    {5, 3, 2},
    {6, 4, 2},
    {7, 3, 4},
};
constexpr int kShortestCodeword = kCodewordShapes[0].length;
constexpr int kLongestCodeword = kCodewordShapes[std::size(kCodewordShapes) - 1].length;

// The longest codeword a block is split into: the render state starts with
// it, and the reader splits what it reads the same way.
constexpr int kMaxCodewordLength = 7;

// A block codes 3 to 48 symbols: one shortest codeword up to a full data square.
constexpr int kMinBlockSymbols = kShortestCodeword;
constexpr int kMaxBlockSymbols = 48;

// The shape of a codeword of 3 to 7 symbols; std::out_of_range otherwise.
CodewordShape ShapeOfCodeword(int length);

// Codeword lengths of one block, in placement order.
struct CodewordSplit {
    static constexpr int kMaxCodewords = 7;
    std::array<int, kMaxCodewords> lengths{};
    int count = 0;
};

// Splits `symbolCount` symbols into codewords of at most `maxLength` symbols:
// while symbols remain, exactly maxLength or fewer left form the last
// codeword; maxLength + 1 or + 2 left take half the rest (rounded down) and
// continue; otherwise take maxLength and continue.
// No codeword (count 0) for a count outside 3 .. 48, or when the rule would
// give more than 7 codewords or one outside 3 .. 7 symbols (only possible with
// a maxLength other than 5 .. 7).
CodewordSplit SplitCodewords(int symbolCount, int maxLength = kMaxCodewordLength);

#include "patternformat/CodewordLayout.h"

#include <stdexcept>

namespace {

// A split never leaves a last codeword of 1 or 2 symbols: with up to this
// many more than maxLength left, the rest is halved instead.
constexpr int kShortRemainder = 2;

bool IsCodewordLength(int length)
{
    return length >= kShortestCodeword && length <= kLongestCodeword;
}

} // namespace

CodewordShape ShapeOfCodeword(int length)
{
    if (!IsCodewordLength(length))
        throw std::out_of_range("ShapeOfCodeword: a codeword has 3 to 7 symbols");
    return kCodewordShapes[length - kShortestCodeword];
}

CodewordSplit SplitCodewords(int symbolCount, int maxLength)
{
    CodewordSplit split;
    if (symbolCount < kMinBlockSymbols || symbolCount > kMaxBlockSymbols || !IsCodewordLength(maxLength))
        return split;
    int rest = symbolCount;
    while (rest > 0) {
        int take = maxLength;
        if (rest - maxLength <= 0)
            take = rest;
        else if (rest - maxLength <= kShortRemainder)
            take = rest / 2;
        if (split.count == CodewordSplit::kMaxCodewords || !IsCodewordLength(take))
            return CodewordSplit{};
        split.lengths[static_cast<std::size_t>(split.count++)] = take;
        rest -= take;
    }
    return split;
}

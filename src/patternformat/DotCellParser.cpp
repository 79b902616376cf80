/*
 * Turns dot-cell text into a flat list of integers in one pass. ParseDotCells cuts the text at
 * commas and lets the brace in a piece choose x or y, while ReadNumber converts the digits and
 * shows failure only by leaving its target untouched. That is how an unreadable number falls back
 * to the one before it.
 */
#include "patternformat/DotCellParser.h"

#include <limits>

namespace {

constexpr char kPieceSeparator = ',';
constexpr char kOpenBrace = '{';
constexpr char kCloseBrace = '}';

bool IsStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal int from the start of `text`; leaves `value` alone when it fails.
void ReadNumber(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsStreamSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t firstDigit = i;
    // Accumulated as a magnitude; beyond the int32 range it is only known to be too large.
    constexpr std::int64_t kTooLarge = std::int64_t{1} << 32;
    // The cap is tested before each step, so the magnitude stays below 10 x 2^32 and no run of
    // digits can overflow 64 bits.
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (magnitude < kTooLarge)
            magnitude = magnitude * 10 + (text[i] - '0');
    if (i == firstDigit)
        return;
    // The sign is applied in 64 bits so that -2147483648 passes, although its magnitude does not
    // fit an int32.
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return;
    value = static_cast<std::int32_t>(number);
}

} // namespace

std::vector<std::int32_t> ParseDotCells(std::string_view text)
{
    std::vector<std::int32_t> cells;
    std::int32_t x = kCellListEnd;
    std::int32_t y = kCellListEnd;
    int counted = 0;
    std::size_t start = 0;
    for (bool last = false; !last; ) {
        std::size_t end = text.find(kPieceSeparator, start);
        last = end == std::string_view::npos;
        if (last)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        // After the last piece this lies past the end of the text, but the loop stops before using
        // it.
        start = end + 1;

        const std::size_t open = piece.find(kOpenBrace);
        const std::size_t close = piece.find(kCloseBrace);
        // In "{3,0}" the piece "{3" sets x to 3 and "0}" sets y to 0, which completes a pair. A
        // piece "{6}" sets x only, because the opening brace is tested first.
        if (open != std::string_view::npos)
            ReadNumber(piece.substr(open + 1), x);
        else if (close != std::string_view::npos)
            ReadNumber(piece.substr(0, close), y);
        else
            continue;
        if (++counted == 2) {
            cells.push_back(x);
            cells.push_back(y);
            counted = 0;
        }
    }
    return cells;
}

#include "patternformat/DotCellParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> Parse(std::string_view text)
{
    return ParseDotCells(text);
}

} // namespace

TEST(DotCellParserTest, ParsesTheWrittenForms)
{
    using Ints = std::vector<std::int32_t>;
    const struct {
        const char* text;
        Ints pairs;
    } cases[] = {
        {"{6,6},{3,0},{0,3},{-1,-1}", {6, 6, 3, 0, 0, 3, -1, -1}},
        {"{ 6, 6},{3 ,0}", {6, 6, 3, 0}},            // blanks before a number are skipped
        {"{12 7,6}", {12, 6}},                       // a blank after a number ends it
        {"{1,2},3,{4,5}", {1, 2, 4, 5}},             // a piece without braces does not count
        {"{7},{8,9}", {8, -1}},                      // "{7}" counts as an x only, so "{8" closes the pair
        {"{5,0},{,1}", {5, 0, 5, 1}},                // an unreadable x keeps the previous one
        {"{a,b}", {-1, -1}},                         // x and y start at -1
        {"{1,2},{3", {1, 2}},                        // a trailing single piece adds nothing
        {"{6,6},{3,0}", {6, 6, 3, 0}},               // no terminator is added
        {"", {}},
        {"{+4,-2}", {4, -2}},                        // signs are read
        {"{99999999999,1}", {-1, 1}},                // a number beyond 32 bits is a failed read
        {"{1,,2}", {1, 2}},                          // an empty piece is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), c.pairs);
    }
}

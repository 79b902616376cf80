#include "tools/limscan/blocks/ReedSolomonDecoder.h"

#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"
#include "plugins/latentimagemarkpack/spis/EnDe_Code.h"

#include "support/GaloisField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Word = std::vector<std::uint8_t>;

constexpr int kLengths[] = {3, 4, 5, 6, 7};

// Every codeword of the length-n code, in order of its data read as a base-8 number.
std::vector<Word> AllCodewords(int length)
{
    const CodewordShape shape = ShapeOfCodeword(length);
    // The symbol size 3 and the polynomial 0xB must match the field in IsCodeword, or the root
    // check would reject what this encoder makes.
    const CEnDe_Code code(3, 0xB, 1, 1, shape.parity, shape.data, shape.length);
    std::vector<Word> codewords;
    for (int value = 0; value < (1 << (3 * shape.data)); ++value) {
        Word word(static_cast<std::size_t>(length), 0);
        // The first data symbol takes the highest three bits. With three data symbols, value 83 is
        // 123 in base 8 and gives 1, 2, 3 by shifts of 6, 3 and 0.
        for (int i = 0; i < shape.data; ++i)
            word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (3 * (shape.data - 1 - i))) & 7);
        // Encode works in place: it completes the parity symbols behind the data just set.
        code.Encode(word.data());
        codewords.push_back(word);
    }
    return codewords;
}

// Independent of the codec: a codeword of the code with first root 1 is zero at
// alpha^1 .. alpha^parity. Symbols outside 0 .. 7 never belong to a codeword.
bool IsCodeword(const Word& word)
{
    const GaloisField field{3, 0xB};
    for (std::uint8_t symbol : word) {
        if (symbol > 7)
            return false;
    }
    const int parity = ShapeOfCodeword(static_cast<int>(word.size())).parity;
    for (int root = 1; root <= parity; ++root) {
        if (field.Evaluate(word.data(), word.size(), field.AlphaPower(root)) != 0)
            return false;
    }
    return true;
}

// Counts differing symbols, not bits, so 4 against 0x0C is one difference. The loop runs over a's
// length, so b must be at least as long.
int Distance(const Word& a, const Word& b)
{
    int distance = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        distance += a[i] != b[i] ? 1 : 0;
    return distance;
}

} // namespace

TEST(ReedSolomonDecoderTest, EveryCodewordIsARootOfTheGeneratorAndDecodesUnchanged)
{
    for (int length : kLengths) {
        SCOPED_TRACE(length);
        const ReedSolomonDecoder& decoder = DecoderForLength(length);
        for (const Word& codeword : AllCodewords(length)) {
            // Ties the two references together: what the encoder produced must also vanish at the
            // code's roots.
            ASSERT_TRUE(IsCodeword(codeword));
            Word received = codeword;
            ASSERT_EQ(decoder.Decode(received.data()), 0);
            ASSERT_EQ(received, codeword);
        }
    }
}

TEST(ReedSolomonDecoderTest, KnownCodewordsWithErrorsAreRestored)
{
    // The renderer's reference codewords (data then parity), received with the
    // listed symbols wrong.
    struct Case {
        Word codeword;
        Word received;
        int corrected;
    };
    const Case cases[] = {
        {{1, 2, 3, 0, 0, 1, 3}, {1, 2, 3, 0, 0, 1, 3}, 0},
        {{1, 2, 3, 0, 0, 1, 3}, {0, 2, 3, 0, 0, 1, 3}, 1},  // data symbol
        {{1, 2, 3, 0, 0, 1, 3}, {1, 2, 3, 0, 0, 1, 4}, 1},  // last parity symbol
        {{1, 2, 3, 0, 0, 1, 3}, {7, 2, 3, 0, 0, 1, 0}, 2},  // first and last
        {{1, 2, 3, 0, 0, 1, 3}, {1, 2, 3, 5, 6, 1, 3}, 2},  // two parity symbols
        {{1, 2, 3, 4, 4, 0}, {1, 2, 3, 4, 4, 6}, 1},
        {{1, 2, 3, 4, 4, 0}, {1, 5, 3, 4, 4, 0}, 1},
        {{1, 2, 3, 4, 4}, {1, 2, 0, 4, 4}, 1},
        {{1, 2, 6, 7}, {1, 2, 6, 0}, 1},
        {{1, 6, 3}, {7, 6, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.received));
        // Checks the table entry itself first, so that a mistyped codeword is not taken for a
        // decoder failure.
        ASSERT_TRUE(IsCodeword(c.codeword));
        Word received = c.received;
        EXPECT_EQ(DecoderForLength(static_cast<int>(received.size())).Decode(received.data()), c.corrected);
        EXPECT_EQ(received, c.codeword);
    }
}

TEST(ReedSolomonDecoderTest, EverySingleErrorIsCorrected)
{
    for (int length : kLengths) {
        SCOPED_TRACE(length);
        const ReedSolomonDecoder& decoder = DecoderForLength(length);
        for (const Word& codeword : AllCodewords(length)) {
            for (int position = 0; position < length; ++position) {
                // XOR with 1 to 7 turns a symbol into each of the seven other field values in
                // turn, never into itself and never out of range.
                for (int error = 1; error <= 7; ++error) {
                    Word received = codeword;
                    received[static_cast<std::size_t>(position)] ^= static_cast<std::uint8_t>(error);
                    ASSERT_EQ(decoder.Decode(received.data()), 1) << "position " << position << " error " << error;
                    ASSERT_EQ(received, codeword);
                }
            }
        }
    }
}

TEST(ReedSolomonDecoderTest, EveryDoubleErrorIsCorrectedInSevenSymbolCodewords)
{
    const ReedSolomonDecoder& decoder = DecoderForLength(7);
    // The loops below put in exactly two errors, which only a decoder with this reach can repair.
    ASSERT_EQ(decoder.CorrectableErrors(), 2);
    for (const Word& codeword : AllCodewords(7)) {
        for (int first = 0; first < 7; ++first) {
            for (int second = first + 1; second < 7; ++second) {
                // One counter runs through the 7 * 7 pairs of error values: 10 gives 10 / 7 + 1 =
                // 2 and 10 % 7 + 1 = 4. The + 1 keeps both nonzero, so both symbols are really
                // wrong. With 21 position pairs that makes 1029 words per codeword.
                for (int errors = 0; errors < 49; ++errors) {
                    Word received = codeword;
                    received[static_cast<std::size_t>(first)] ^= static_cast<std::uint8_t>(errors / 7 + 1);
                    received[static_cast<std::size_t>(second)] ^= static_cast<std::uint8_t>(errors % 7 + 1);
                    ASSERT_EQ(decoder.Decode(received.data()), 2)
                        << ::testing::PrintToString(codeword) << " positions " << first << ", " << second;
                    ASSERT_EQ(received, codeword);
                }
            }
        }
    }
}

TEST(ReedSolomonDecoderTest, ArbitraryWordsDecodeToTheNearestCodewordWithinReachOrFail)
{
    // Reference: brute-force search over all codewords of the word's length.
    // Words are codewords with a random number of random errors; one symbol in
    // eight of them is replaced by a value outside 0 .. 7.
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> symbol(0, 7);
    std::uniform_int_distribution<int> wide(8, 255);
    std::uniform_int_distribution<int> eighth(0, 7);
    for (int length : kLengths) {
        SCOPED_TRACE(length);
        const ReedSolomonDecoder& decoder = DecoderForLength(length);
        const int t = decoder.CorrectableErrors();
        const std::vector<Word> codewords = AllCodewords(length);
        std::uniform_int_distribution<std::size_t> pick(0, codewords.size() - 1);
        std::uniform_int_distribution<int> errorCount(0, length);
        int decoded = 0;
        int failed = 0;
        for (int round = 0; round < 3000; ++round) {
            Word received = codewords[pick(random)];
            // The count is drawn once and is only an upper bound on the damage: a position can
            // come up twice, and a new symbol can equal the old one.
            for (int e = errorCount(random); e > 0; --e) {
                // The remainder keeps the position inside the word. Some positions come up more
                // often, at length 7 the first one, from both 0 and 7, but each can be hit.
                const auto position = static_cast<std::size_t>(symbol(random) % length);
                received[position] = static_cast<std::uint8_t>(eighth(random) == 0 ? wide(random) : symbol(random));
            }
            const Word* nearest = nullptr;
            // At most one codeword can match. Two codewords differ in at least parity + 1 symbols,
            // more than 2t, so they cannot both lie within t of a word. With heavy damage the
            // match may be another codeword than the one picked above, and the decoder must then
            // return that one.
            for (const Word& codeword : codewords) {
                if (Distance(received, codeword) <= t)
                    nearest = &codeword;
            }

            Word output = received;
            const int result = decoder.Decode(output.data());
            if (nearest == nullptr) {
                // With no codeword in reach the decoder must say so and leave the buffer
                // untouched, not half corrected.
                ASSERT_EQ(result, -1) << "round " << round;
                ASSERT_EQ(output, received);
                ++failed;
            } else {
                ASSERT_EQ(output, *nearest) << "round " << round;
                ASSERT_EQ(result, Distance(received, *nearest));
                ASSERT_TRUE(IsCodeword(output));
                ++decoded;
            }
        }
        // The sample reaches both outcomes.
        EXPECT_GT(decoded, 100);
        EXPECT_GT(failed, 100);
    }
}

TEST(ReedSolomonDecoderTest, LostSymbolsAreFilledInWhereErrorsAndErasuresStayWithinTheParity)
{
    // Reference: brute force over all codewords, on the symbols that were read.
    // Words are codewords with random symbols lost (their received value
    // random) and random errors among the rest.
    std::mt19937 random(20270105);
    std::uniform_int_distribution<int> symbol(0, 7);
    for (int length : kLengths) {
        SCOPED_TRACE(length);
        const ReedSolomonDecoder& decoder = DecoderForLength(length);
        const int parity = decoder.ParityLength();
        const std::vector<Word> codewords = AllCodewords(length);
        std::uniform_int_distribution<std::size_t> pick(0, codewords.size() - 1);
        std::uniform_int_distribution<int> count(0, parity + 1);
        int filled = 0;
        for (int round = 0; round < 2000; ++round) {
            Word received = codewords[pick(random)];
            bool erased[7] = {};
            for (int f = count(random); f > 0; --f) {
                const auto position = static_cast<std::size_t>(symbol(random) % length);
                erased[position] = true;
                received[position] = static_cast<std::uint8_t>(symbol(random));
            }
            int lost = 0;
            for (int i = 0; i < length; ++i)
                lost += erased[i];
            for (int e = count(random) / 2; e > 0; --e)
                received[static_cast<std::size_t>(symbol(random) % length)] = static_cast<std::uint8_t>(symbol(random));
            const int reach = (parity - lost) / 2;
            const Word* within = nullptr;
            for (const Word& codeword : codewords) {
                int differ = 0;
                for (int i = 0; i < length; ++i)
                    differ += !erased[i] && codeword[static_cast<std::size_t>(i)] != received[static_cast<std::size_t>(i)];
                if (lost <= parity && differ <= reach)
                    within = &codeword;
            }

            Word output = received;
            const int result = decoder.DecodeWithErasures(output.data(), erased);
            if (within == nullptr) {
                ASSERT_EQ(result, -1) << "round " << round;
                ASSERT_EQ(output, received);
            } else {
                ASSERT_EQ(output, *within) << "round " << round;
                ASSERT_EQ(result, Distance(received, *within));
                filled += lost > 0;
            }
        }
        EXPECT_GT(filled, 100);
    }
}

TEST(ReedSolomonDecoderTest, SymbolsOutsideTheFieldCountAsErrors)
{
    // A high bit set on a symbol whose low 3 bits are right is still an error.
    struct Case {
        Word received;
        int result;
        Word output;  // the buffer afterwards
    };
    // 0x09, 0x0A and 0x0B are 1, 2 and 3 with a higher bit set. At length 7 two of them are
    // repaired, while three exceed t = 2 and give -1. The word of 0xF8 has the low bits of the
    // all-zero codeword, yet counts as seven errors.
    const Case cases[] = {
        {{1, 2, 3, 4, 0x0C}, 1, {1, 2, 3, 4, 4}},
        {{0xFF, 2, 3, 4, 4}, 1, {1, 2, 3, 4, 4}},
        {{1, 2, 3, 4, 0x0C, 0}, 1, {1, 2, 3, 4, 4, 0}},
        // Low bits right, but with the out-of-range symbol that is two errors: beyond t = 1.
        {{1, 2, 0x0B, 4, 5}, -1, {1, 2, 0x0B, 4, 5}},
        {{0x81, 0x86, 3}, -1, {0x81, 0x86, 3}},
        {{0x09, 0x0A, 3, 0, 0, 1, 3}, 2, {1, 2, 3, 0, 0, 1, 3}},
        {{0x09, 2, 3, 0, 0, 1, 7}, 2, {1, 2, 3, 0, 0, 1, 3}},
        {{0x09, 0x0A, 0x0B, 0, 0, 1, 3}, -1, {0x09, 0x0A, 0x0B, 0, 0, 1, 3}},
        {{0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8}, -1, {0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.received));
        Word buffer = c.received;
        EXPECT_EQ(DecoderForLength(static_cast<int>(buffer.size())).Decode(buffer.data()), c.result);
        EXPECT_EQ(buffer, c.output);
    }
}

TEST(ReedSolomonDecoderTest, OneSharedDecoderPerLength)
{
    for (int length : kLengths) {
        const ReedSolomonDecoder& decoder = DecoderForLength(length);
        const CodewordShape shape = ShapeOfCodeword(length);
        // Comparing addresses shows that a second call returns the same object, not an equal copy.
        EXPECT_EQ(&DecoderForLength(length), &decoder);
        EXPECT_EQ(decoder.Length(), length);
        EXPECT_EQ(decoder.DataLength(), shape.data);
        EXPECT_EQ(decoder.ParityLength(), shape.parity);
        // Each corrected error uses up two parity symbols, so four give t = 2 and an odd one left
        // over would add nothing.
        EXPECT_EQ(decoder.CorrectableErrors(), shape.parity / 2);
    }
    // 2 and 8 lie just outside the supported range of 3 to 7.
    for (int length : {-1, 0, 2, 8}) {
        EXPECT_THROW(DecoderForLength(length), std::out_of_range) << length;
        // The constructor must refuse the length by itself, not only through the lookup. The
        // braces are needed: with parentheses the statement would declare a variable named length.
        EXPECT_THROW(ReedSolomonDecoder{length}, std::out_of_range) << length;
    }
}

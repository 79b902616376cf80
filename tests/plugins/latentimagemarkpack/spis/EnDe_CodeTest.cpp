/*
 * Tests the Reed-Solomon encoder CEnDe_Code, from the tables its constructor builds to the parity
 * Encode writes in place behind the data symbols. Fixed tables and codewords pin the results for
 * GF(8), while random codewords over several fields are checked with GaloisField, which shares no
 * tables with the encoder. The last two tests cover the constructor's refusals:
 * CEnDe_CodeAssertion for bad field parameters, std::invalid_argument for lengths that do not fit.
 */
#include "plugins/latentimagemarkpack/spis/EnDe_Code.h"

#include "support/GaloisField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The renderer's code: GF(8), x^3 + x + 1, first root 1, primitive element 1.
CEnDe_Code RendererCode(int length, int data)
{
    return CEnDe_Code(3, 0xB, 1, 1, length - data, data, length);
}

std::vector<std::uint8_t> Bytes(const Tess::Vector<std::uint8_t>& v)
{
    return {v.begin(), v.end()};
}

} // namespace

TEST(EnDe_CodeTest, FieldTablesAndGeneratorForTheRendererParameters)
{
    const CEnDe_Code two = RendererCode(5, 3);
    // Each power doubles the one before, reduced by 0xB: 4 doubled is 8, and 8 xor 0xB is 3. The
    // eighth entry, 0, sits at index 7, the log that stands for zero.
    EXPECT_THAT(Bytes(two.AntilogTable()), ElementsAre(1, 2, 4, 3, 6, 7, 5, 0));
    // log[0] holds nn, the log of zero.
    EXPECT_THAT(Bytes(two.LogTable()), ElementsAre(7, 0, 1, 3, 2, 6, 4, 5));
    EXPECT_EQ(two.FieldSize(), 7);
    EXPECT_EQ(two.InversePrimitive(), 1);

    // Stored as logs, g0 first: x^2 + 6x + 3 and x^4 + 3x^3 + x^2 + 2x + 3.
    EXPECT_THAT(Bytes(two.GeneratorPolynomial()), ElementsAre(3 /*3*/, 4 /*6*/, 0 /*1*/));
    const CEnDe_Code four = RendererCode(7, 3);
    EXPECT_THAT(Bytes(four.GeneratorPolynomial()), ElementsAre(3 /*3*/, 1 /*2*/, 0 /*1*/, 3 /*3*/, 0 /*1*/));
}

// Multiples of nn = 7 must give 0, not 7, and 20 = 2 * 7 + 6 shows that taking nn off once is not
// enough.
TEST(EnDe_CodeTest, ModnnReducesExponents)
{
    const CEnDe_Code code = RendererCode(7, 3);
    EXPECT_EQ(code.Modnn(0), 0);
    EXPECT_EQ(code.Modnn(6), 6);
    EXPECT_EQ(code.Modnn(7), 0);
    EXPECT_EQ(code.Modnn(13), 6);
    EXPECT_EQ(code.Modnn(14), 0);
    EXPECT_EQ(code.Modnn(20), 6);
}

TEST(EnDe_CodeTest, KnownCodewords)
{
    // Data then parity for every codeword length the renderer uses.
    struct Case {
        int n, k;
        std::vector<std::uint8_t> data, parity;
    };
    // Parity is the remainder of data * x^(n-k) divided by the generator, highest power first: for
    // n = 3, k = 1 and data 1, x^2 leaves 6x + 3, so the parity is 6, 3.
    const Case cases[] = {
        {7, 3, {1, 2, 3}, {0, 0, 1, 3}},
        {6, 4, {1, 2, 3, 4}, {4, 0}},
        {5, 3, {1, 2, 3}, {4, 4}},
        {4, 2, {1, 2}, {6, 7}},
        {3, 1, {1}, {6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<std::uint8_t> codeword = c.data;
        codeword.resize(static_cast<std::size_t>(c.n), 0x5A);  // stale parity must not matter
        RendererCode(c.n, c.k).Encode(codeword.data());
        std::vector<std::uint8_t> expected = c.data;
        expected.insert(expected.end(), c.parity.begin(), c.parity.end());
        EXPECT_EQ(codeword, expected);
    }
}

TEST(EnDe_CodeTest, TouchesOnlyTheParityAfterTheData)
{
    // Zero data gives zero parity; guard bytes on both sides stay as they were.
    const std::pair<int, int> shapes[] = {{7, 3}, {6, 4}, {5, 3}, {4, 2}, {3, 1}};
    for (const auto& [n, k] : shapes) {
        SCOPED_TRACE(n);
        constexpr std::uint8_t kGuard = 0xEE;
        // Four guard bytes lie on each side: for n = 3 the buffer has 11 bytes, and only indices 4
        // to 6 may end up as 0.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(n) + 8, kGuard);
        std::uint8_t* codeword = buffer.data() + 4;
        std::fill(codeword, codeword + k, std::uint8_t{0});
        RendererCode(n, k).Encode(codeword);

        std::vector<std::uint8_t> expected(buffer.size(), kGuard);
        std::fill(expected.begin() + 4, expected.begin() + 4 + n, std::uint8_t{0});
        EXPECT_EQ(buffer, expected);
    }
}

TEST(EnDe_CodeTest, RandomCodewordsVanishAtTheGeneratorRoots)
{
    // Independent check: evaluate each codeword in the field by plain
    // arithmetic at alpha^((fcr + i) * prim); a valid codeword gives 0 at every
    // root, and changing one symbol must make some root non-zero.
    struct Code {
        int symsize, gfpoly, fcr, prim, nroots, k;
    };
    const Code codes[] = {
        {3, 0xB, 1, 1, 4, 3},  // the renderer's codes
        {3, 0xB, 1, 1, 2, 4},
        {3, 0xB, 1, 1, 2, 1},
        {3, 0xD, 0, 3, 2, 3},  // another primitive polynomial and primitive element
        {8, 0x11D, 0, 1, 32, 223},
        {8, 0x187, 112, 11, 32, 223},
    };
    std::mt19937 random(20240611);
    for (const Code& c : codes) {
        SCOPED_TRACE(c.gfpoly);
        const int n = c.k + c.nroots;
        const CEnDe_Code code(c.symsize, c.gfpoly, c.fcr, c.prim, c.nroots, c.k, n);
        const GaloisField field{c.symsize, c.gfpoly};
        std::uniform_int_distribution<int> symbol(0, (1 << c.symsize) - 1);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::uint8_t> codeword(static_cast<std::size_t>(n));
            for (int i = 0; i < c.k; ++i)
                codeword[i] = static_cast<std::uint8_t>(symbol(random));
            const std::vector<std::uint8_t> data(codeword.begin(), codeword.begin() + c.k);
            code.Encode(codeword.data());
            // The root check alone would also accept a different valid codeword, so the data must
            // first be shown to be unchanged.
            ASSERT_TRUE(std::equal(data.begin(), data.end(), codeword.begin()));

            bool allZero = true;
            for (int i = 0; i < c.nroots; ++i) {
                // alpha has order 2^m - 1, so the exponent can be reduced by it: for m = 8, 112 *
                // 11 = 1232 becomes 212.
                const int root = field.AlphaPower(((c.fcr + i) * c.prim) % ((1 << c.symsize) - 1));
                allZero = allZero && field.Evaluate(codeword.data(), codeword.size(), root) == 0;
            }
            ASSERT_TRUE(allZero) << "round " << round;

            // Flipping the lowest bit keeps the symbol inside the field. The position moves with
            // the round and wraps at the codeword's length: with n = 5, round 7 changes symbol 2.
            codeword[static_cast<std::size_t>(round) % codeword.size()] ^= 1;
            bool someNonZero = false;
            for (int i = 0; i < c.nroots; ++i) {
                const int root = field.AlphaPower(((c.fcr + i) * c.prim) % ((1 << c.symsize) - 1));
                someNonZero = someNonZero || field.Evaluate(codeword.data(), codeword.size(), root) != 0;
            }
            ASSERT_TRUE(someNonZero) << "round " << round;
        }
    }
}

TEST(EnDe_CodeTest, InverseOfThePrimitiveElement)
{
    EXPECT_EQ(CEnDe_Code(8, 0x187, 112, 11, 32, 223, 255).InversePrimitive(), 116);  // 11 * 116 = 1276 = 5 * 255 + 1
    EXPECT_EQ(CEnDe_Code(3, 0xD, 0, 3, 2, 3, 5).InversePrimitive(), 5);              // 3 * 5 = 15 = 2 * 7 + 1
}

TEST(EnDe_CodeTest, PreconditionsReportExpressionAndSourcePath)
{
    struct Case {
        int symsize, gfpoly, fcr, prim, nroots;
        const char* expression;
    };
    // The expected texts also fix the order of the checks: 8 roots and 1 data symbol make n = 9,
    // over the limit of 7, yet the assertion has to come before the std::invalid_argument for the
    // length.
    const Case cases[] = {
        {9, 0x211, 1, 1, 2, "symsize <= 8*sizeof(dtype)"},
        {-1, 0xB, 1, 1, 2, "symsize <= 8*sizeof(dtype)"},
        {3, 0xB, 8, 1, 2, "fcr < (unsigned int)(1 << symsize)"},
        {3, 0xB, -1, 1, 2, "fcr < (unsigned int)(1 << symsize)"},
        {3, 0xB, 1, 0, 2, "prim != 0 && prim < (unsigned int)(1 << symsize)"},
        {3, 0xB, 1, 8, 2, "prim != 0 && prim < (unsigned int)(1 << symsize)"},
        {3, 0xB, 1, 1, 8, "nroots < (unsigned int)(1 << symsize)"},
        {3, 0x9, 1, 1, 2, "sr == 1"},  // x^3 + 1 is not primitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            CEnDe_Code code(c.symsize, c.gfpoly, c.fcr, c.prim, c.nroots, 1, 1 + c.nroots);
            ADD_FAILURE() << "no assertion";
        } catch (const CEnDe_CodeAssertion& e) {
            EXPECT_EQ(e.expression(), c.expression);
            EXPECT_EQ(e.sourcePath(), "src\\plugins\\latentimagemarkpack\\spis\\EnDe_Code");
            EXPECT_EQ(std::string(e.what()),
                      std::string(c.expression) + " (src\\plugins\\latentimagemarkpack\\spis\\EnDe_Code)");
        }
    }
}

// Each case breaks one rule: 4 + 4 does equal 8 but exceeds 7, and -1 + 2 does equal 1, so there
// the sign of k is the only reason to refuse.
TEST(EnDe_CodeTest, RejectsLengthsThatDoNotMatchTheRoots)
{
    EXPECT_THROW(CEnDe_Code(3, 0xB, 1, 1, 2, 3, 6), std::invalid_argument);   // k + roots != n
    EXPECT_THROW(CEnDe_Code(3, 0xB, 1, 1, 4, 4, 8), std::invalid_argument);   // longer than 2^m - 1
    EXPECT_THROW(CEnDe_Code(3, 0xB, 1, 1, 2, -1, 1), std::invalid_argument);  // negative data length
}

#include "patternformat/SymbolField.h"

#include "support/GaloisField.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The tables follow from the polynomial: checked against plain carry-less
// arithmetic, independently of how they are built.
TEST(SymbolFieldTest, TablesFollowFromTheFieldPolynomial)
{
    const GaloisField field{kSymbolBits, kFieldPolynomial};
    for (int e = 0; e < kFieldPeriod; ++e) {
        EXPECT_EQ(kAlphaPowers[static_cast<std::size_t>(e)], field.AlphaPower(e)) << e;
        EXPECT_EQ(kAlphaLogs[kAlphaPowers[static_cast<std::size_t>(e)]], e) << e;
    }
    EXPECT_EQ(field.AlphaPower(kFieldPeriod), 1);   // the polynomial is primitive
    for (int a = 0; a < kFieldOrder; ++a)
        for (int b = 0; b < kFieldOrder; ++b)
            EXPECT_EQ(FieldMultiply(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)), field.Multiply(a, b))
                << a << " * " << b;
}

TEST(SymbolFieldTest, KnownCodewords)
{
    // Data then parity, one for every codeword length.
    const std::vector<std::vector<std::uint8_t>> codewords = {
        {1, 2, 3, 0, 0, 1, 3},
        {1, 2, 3, 4, 4, 0},
        {1, 2, 3, 4, 4},
        {1, 2, 6, 7},
        {1, 6, 3},
    };
    for (const std::vector<std::uint8_t>& codeword : codewords) {
        const CodewordShape shape = ShapeOfCodeword(static_cast<int>(codeword.size()));
        std::vector<std::uint8_t> word(codeword.begin(), codeword.begin() + shape.data);
        word.resize(codeword.size(), 0xEE);
        ComputeParity(word.data(), shape);
        EXPECT_EQ(word, codeword);
    }
}

// Random data of every shape: each codeword vanishes at the generator's roots
// alpha^1 .. alpha^parity, and the data symbols stay as they were.
TEST(SymbolFieldTest, ParityMakesEveryCodewordVanishAtTheRoots)
{
    const GaloisField field{kSymbolBits, kFieldPolynomial};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> symbol(0, kSymbolMask);
    for (const CodewordShape& shape : kCodewordShapes)
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<std::uint8_t> word(static_cast<std::size_t>(shape.length));
            for (std::uint8_t& s : word)
                s = static_cast<std::uint8_t>(symbol(random));
            const std::vector<std::uint8_t> data(word.begin(), word.begin() + shape.data);
            ComputeParity(word.data(), shape);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), word.begin()));
            for (int root = kFirstRoot; root < kFirstRoot + shape.parity; ++root)
                ASSERT_EQ(field.Evaluate(word.data(), word.size(), field.AlphaPower(root * kPrimitive)), 0)
                    << "length " << shape.length << " root " << root;
        }
}

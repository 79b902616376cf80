#include "patternformat/SymbolField.h"

#include <algorithm>

namespace {

using Polynomial = std::array<std::uint8_t, kFieldPeriod + 1>;

// The generator polynomial with `roots` roots, (x + alpha^(fcr prim))
// (x + alpha^((fcr + 1) prim)) ..., as field elements: entry i is the x^i
// coefficient, the x^roots coefficient is 1.
constexpr Polynomial MakeGenerator(int roots)
{
    Polynomial g{};
    g[0] = 1;
    for (int i = 0; i < roots; ++i) {
        const std::uint8_t root =
            kAlphaPowers[static_cast<std::size_t>(((kFirstRoot + i) * kPrimitive) % kFieldPeriod)];
        // Multiply by (x + root); subtraction is addition in GF(2^m).
        for (int j = i + 1; j > 0; --j)
            g[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(
                g[static_cast<std::size_t>(j - 1)] ^ FieldMultiply(g[static_cast<std::size_t>(j)], root));
        g[0] = FieldMultiply(g[0], root);
    }
    return g;
}

constexpr std::array<Polynomial, kFieldPeriod> MakeGenerators()
{
    std::array<Polynomial, kFieldPeriod> generators{};
    for (int roots = 0; roots < kFieldPeriod; ++roots)
        generators[static_cast<std::size_t>(roots)] = MakeGenerator(roots);
    return generators;
}

// The generator polynomial of every root count 0 .. 6. Columns: x^0 .. x^7 coefficients.
constexpr std::array<Polynomial, kFieldPeriod> kGenerators = MakeGenerators();

} // namespace

void ComputeParity(std::uint8_t* codeword, const CodewordShape& shape)
{
    const auto roots = static_cast<std::size_t>(shape.parity);
    const Polynomial& g = kGenerators[roots];
    // Shift-register division: remainder[0] is the highest-order remainder term.
    std::array<std::uint8_t, kFieldPeriod> remainder{};
    for (int i = 0; i < shape.data; ++i) {
        const auto feedback = static_cast<std::uint8_t>((codeword[i] & kSymbolMask) ^ remainder[0]);
        for (std::size_t j = 0; j + 1 < roots; ++j)
            remainder[j] = static_cast<std::uint8_t>(remainder[j + 1] ^ FieldMultiply(feedback, g[roots - 1 - j]));
        if (roots > 0)
            remainder[roots - 1] = FieldMultiply(feedback, g[0]);
    }
    std::copy(remainder.begin(), remainder.begin() + static_cast<std::ptrdiff_t>(roots), codeword + shape.data);
}

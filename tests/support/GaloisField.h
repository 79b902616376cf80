#pragma once

#include <cstddef>
#include <cstdint>

// Plain GF(2^m) arithmetic for checking Reed-Solomon codewords independently
// of the codec: carry-less multiplication reduced by the field polynomial
// (given as a bit mask with bit m set, e.g. 0xB = x^3 + x + 1).
struct GaloisField {
    int bits;        // m
    int polynomial;  // field polynomial

    int Multiply(int a, int b) const
    {
        int product = 0;
        while (b != 0) {
            if (b & 1)
                product ^= a;
            b >>= 1;
            a <<= 1;
            if (a & (1 << bits))
                a ^= polynomial;
        }
        return product;
    }

    // x^e of the field element x = 2.
    int AlphaPower(int e) const
    {
        int value = 1;
        for (int i = 0; i < e; ++i)
            value = Multiply(value, 2);
        return value;
    }

    // The polynomial symbols[0] x^(n-1) + ... + symbols[n-1] at point x (Horner).
    int Evaluate(const std::uint8_t* symbols, std::size_t n, int x) const
    {
        int value = 0;
        for (std::size_t i = 0; i < n; ++i)
            value = Multiply(value, x) ^ symbols[i];
        return value;
    }
};

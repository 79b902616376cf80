#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

// Small linear algebra for the lattice fit's least-squares steps.

// Solves s x = r for N unknowns by Gaussian elimination with partial
// pivoting; false when s is (nearly) singular. s and r are used up.
template <std::size_t N>
bool SolveLinear(std::array<std::array<double, N>, N>& s, std::array<double, N>& r, std::array<double, N>& x)
{
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t pivot = c;
        for (std::size_t i = c + 1; i < N; ++i)
            if (std::abs(s[i][c]) > std::abs(s[pivot][c]))
                pivot = i;
        if (!(std::abs(s[pivot][c]) > 1e-300))
            return false;
        std::swap(s[c], s[pivot]);
        std::swap(r[c], r[pivot]);
        for (std::size_t i = c + 1; i < N; ++i) {
            const double f = s[i][c] / s[c][c];
            for (std::size_t j = c; j < N; ++j)
                s[i][j] -= f * s[c][j];
            r[i] -= f * r[c];
        }
    }
    for (std::size_t c = N; c-- > 0;) {
        double v = r[c];
        for (std::size_t j = c + 1; j < N; ++j)
            v -= s[c][j] * x[j];
        x[c] = v / s[c][c];
    }
    return true;
}

// Offset of a parabola's top from the middle of three samples; 0 when they
// do not bend downwards.
inline double ParabolaTop(double left, double middle, double right)
{
    const double curve = left - 2 * middle + right;
    return curve < 0 ? 0.5 * (left - right) / curve : 0;
}

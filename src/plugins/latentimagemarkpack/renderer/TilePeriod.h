#pragma once

#include <cstdint>
#include <limits>

// The period of a tile along one axis of the canvas, and the phase of a canvas
// coordinate in it: value mod period, for any 0 <= value and 0 < period in the
// 32-bit range. The phase is worked out from the coordinate on each call, by
// two multiplications in place of a division (the remainder from the
// fraction value / period, held as a 64-bit fixed-point number, multiplied
// by the period: exact for every 32-bit value and period), so that no table
// the size of the canvas is needed. Where the compiler has no 128-bit
// product, a plain division gives the same phase.
class TilePeriod {
public:
    TilePeriod() = default;
    // `period` must be positive.
    explicit TilePeriod(std::int32_t period)
        : period_(static_cast<std::uint32_t>(period)),
          // ceil(2^64 / period); 0 stands for 2^64 when the period is 1.
          fraction_(std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint32_t>(period) + 1)
    {
    }

    std::int32_t period() const { return static_cast<std::int32_t>(period_); }

    // value mod period, for 0 <= value.
    std::int32_t phaseOf(std::int32_t value) const
    {
        const auto x = static_cast<std::uint32_t>(value);
#if defined(__SIZEOF_INT128__)
        __extension__ using Product = unsigned __int128;
        const std::uint64_t below = fraction_ * x;  // fractional part of value / period, 64 bits
        return static_cast<std::int32_t>((static_cast<Product>(below) * period_) >> 64);
#else
        return static_cast<std::int32_t>(x % period_);
#endif
    }

private:
    std::uint32_t period_ = 1;
    std::uint64_t fraction_ = 0;
};

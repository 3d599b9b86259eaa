// A nonnegative extended value taken apart, for the rounding code that builds one bit by bit.
#pragma once

#include <cmath>
#include <cstdint>

namespace calc {

// A nonnegative extended value as significand * 2^exponent: normal values have the top bit of
// the significand set, subnormals (and zero) have the smallest exponent and a smaller
// significand, exactly as the format stores them.
struct Binary {
    std::uint64_t significand;
    std::int64_t exponent;
};

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::int64_t kMinExponent = -16445;  // LDBL_TRUE_MIN = 2^-16445
constexpr std::int64_t kMaxExponent = 16320;   // LDBL_MAX = (2^64 - 1) * 2^16320
constexpr Binary kLargest{~std::uint64_t{0}, kMaxExponent};

inline long double toExtended(Binary b)
{
    return std::ldexp(static_cast<long double>(b.significand), static_cast<int>(b.exponent));
}

}  // namespace calc

// SPDX-License-Identifier: MIT
// A positive binary number with a 128-bit mantissa: how reading carries powers of ten and its
// intermediate products, a little more than twice as precise as the 64-bit significand it
// finally rounds to.
#pragma once

#include "calc/numeric/uint128.h"

#include <cstdint>

namespace calc {

// mantissa × 2^exponent with the mantissa's top bit set.
struct WideBinary {
    UInt128 mantissa;
    std::int64_t exponent;
};

// The product's leading 128 bits, the rest cut off: less than one unit of the last bit below
// the exact product.
constexpr WideBinary multiply(WideBinary a, WideBinary b) noexcept
{
    const UInt128 lowLow = multiplyFull(lowHalf(a.mantissa), lowHalf(b.mantissa));
    const UInt128 lowHigh = multiplyFull(lowHalf(a.mantissa), highHalf(b.mantissa));
    const UInt128 highLow = multiplyFull(highHalf(a.mantissa), lowHalf(b.mantissa));
    const UInt128 highHigh = multiplyFull(highHalf(a.mantissa), highHalf(b.mantissa));
    const UInt128 middle = static_cast<UInt128>(highHalf(lowLow)) + lowHalf(lowHigh) + lowHalf(highLow);
    UInt128 high = highHigh + highHalf(lowHigh) + highHalf(highLow) + highHalf(middle);
    std::int64_t exponent = a.exponent + b.exponent + 128;
    // Both factors are at least 2^127, so the product has 255 or 256 bits.
    if ((high >> 127) == 0) {
        high = (high << 1) | (lowHalf(middle) >> 63);
        --exponent;
    }
    return {high, exponent};
}

// The same for a 64-bit factor with its top bit set: two multiplications instead of four.
constexpr WideBinary multiply(std::uint64_t word, WideBinary b) noexcept
{
    const UInt128 low = multiplyFull(word, lowHalf(b.mantissa));
    const UInt128 high = multiplyFull(word, highHalf(b.mantissa));
    // The product is high × 2^64 + low, 191 or 192 bits.
    const UInt128 top = high + highHalf(low);
    std::int64_t exponent = b.exponent + 64;
    if ((top >> 127) == 0)
        return {(top << 1) | (lowHalf(low) >> 63), exponent - 1};
    return {top, exponent};
}

}  // namespace calc

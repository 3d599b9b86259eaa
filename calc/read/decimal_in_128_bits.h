// SPDX-License-Identifier: MIT
// The quick ways from decimal digits to an extended value, in 128-bit integers: exact when the
// digits times the power of ten fit, otherwise the leading digits times a rounded power with a
// known error margin. Undecided only for values within a hair of a midpoint between two
// neighbouring extended values; then the exact way (exact_decimal.h) has to decide.
#pragma once

#include "calc/numeric/powers_of_ten.h"
#include "calc/numeric/uint128.h"
#include "calc/numeric/wide_binary.h"
#include "calc/read/wide_rounding.h"

#include <bit>
#include <cstdint>

namespace calc {

// The product with a rounded power is off by less than 16 units of the last of its 128 bits
// (the power's error and one more cut-off), plus up to 34 when digits after the 38th were cut
// off from the word.
inline constexpr UInt128 kDecimalMargin = 128;

// word × 10^scale for a word of `digits` decimal digits, at most 19 (word nonzero, |digits +
// scale| below 5000). Inline: it is most of the work for most operands.
[[gnu::always_inline]] inline WideRounding roundWordIn128Bits(std::uint64_t word, std::int64_t digits, std::int64_t scale) noexcept
{
    if (scale >= 0 && digits + scale <= kWideWordDigits) {
        // An integer below 10^38: exact, so the rounding needs no margin, and below 10^19 (so
        // below 2^64) none at all.
        if (digits + scale <= kWordDigits) {
            const std::uint64_t exact = word * static_cast<std::uint64_t>(kExactPowersOfTen[static_cast<std::size_t>(scale)]);
            const int zeros = std::countl_zero(exact);
            return {WideRounding::Decision::Value, {false, -zeros, exact << zeros}};
        }
        const UInt128 exact = word * kExactPowersOfTen[static_cast<std::size_t>(scale)];
        const int zeros = countLeadingZeros(exact);
        return roundWide(exact << zeros, -zeros, 0);
    }
    const int zeros = std::countl_zero(word);
    const WideBinary product = multiply(word << zeros, roundedPowerOfTen(scale));
    return roundWide(product.mantissa, product.exponent - zeros, kDecimalMargin);
}

// word × 10^scale for the leading 38 digits of a longer mantissa, the rest cut off (scale
// counts them), or all of them when there are fewer.
WideRounding roundWideWordIn128Bits(UInt128 word, std::int64_t scale) noexcept;

}  // namespace calc

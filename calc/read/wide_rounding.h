// SPDX-License-Identifier: MIT
// Rounding a 128-bit binary number to the extended format, nearest with ties to even, when the
// number is exact or known to within a margin. Shared by the quick ways of reading.
#pragma once

#include "calc/numeric/extended.h"
#include "calc/numeric/uint128.h"

#include <cstdint>

namespace calc {

// What a quick way of reading makes of a number: its value, an overflow, or no decision.
struct WideRounding {
    enum class Decision { Value, Overflow, Undecided };
    Decision decision;
    Extended value;  // nonnegative, for Decision::Value
};

// mantissa × 2^exponent (mantissa's top bit set) rounded to the extended format, subnormals
// included. With margin 0 the number is exact and a tie goes to the even neighbour; otherwise
// the exact value lies within `margin` units of the mantissa's last bit, and a number that
// close to a midpoint between two neighbours, or too small for the margin to tell, stays
// undecided.
// Inline, so that the quick ways of reading keep the result in registers.
inline WideRounding roundWide(UInt128 mantissa, std::int64_t exponent, UInt128 margin) noexcept
{
    using Decision = WideRounding::Decision;
    std::int64_t significandExponent = exponent + 64;
    if (significandExponent < kMinExponent) {
        // A subnormal: shift the mantissa down to the format's smallest exponent, folding
        // what falls out into its lowest bit (it still tells a tie from a value above one),
        // and widen the margin to the new unit.
        const std::int64_t shift = kMinExponent - significandExponent;
        if (shift > 63)
            return {Decision::Undecided, {}};
        const bool sticky = (mantissa & ((static_cast<UInt128>(1) << shift) - 1)) != 0;
        mantissa = (mantissa >> shift) | (sticky ? 1 : 0);
        if (margin != 0)
            margin = (margin >> shift) + 1;
        significandExponent = kMinExponent;
    }
    // The low half is what rounding drops; its top bit alone is the half.
    std::uint64_t significand = highHalf(mantissa);
    const std::uint64_t rest = lowHalf(mantissa);
    bool up = rest > kTopBit;
    if (margin == 0) {
        up |= rest == kTopBit && (significand & 1) != 0;
    } else {
        const std::uint64_t distance = rest > kTopBit ? rest - kTopBit : kTopBit - rest;
        if (distance <= margin)
            return {Decision::Undecided, {}};
    }
    if (up && ++significand == 0) {
        significand = kTopBit;
        ++significandExponent;
    }
    if (significandExponent > kMaxExponent)
        return {Decision::Overflow, {}};
    return {Decision::Value, {false, static_cast<std::int32_t>(significandExponent), significand}};
}

}  // namespace calc

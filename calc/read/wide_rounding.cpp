/*
 * Rounds mantissa × 2^exponent to a 64-bit significand by dropping its low bits and comparing them
 * with half a unit: an exact value ties to even, one known within a margin stays undecided near a
 * midpoint.
 */
#include "calc/read/wide_rounding.h"

namespace calc {

WideRounding roundWide(UInt128 mantissa, std::int64_t exponent, UInt128 margin) noexcept
{
    using Outcome = WideRounding::Outcome;
    std::int64_t significandExponent = exponent + 64;
    int dropped = 64;
    // Below the smallest exponent more bits are dropped so the result sits at kMinExponent; three
    // below drops 67.
    if (significandExponent < kMinExponent) {
        const std::int64_t subnormalShift = kMinExponent - significandExponent;
        if (subnormalShift > 63)
            return {Outcome::Undecided, {}};
        dropped += static_cast<int>(subnormalShift);
        significandExponent = kMinExponent;
    }
    const UInt128 rest = mantissa & ((static_cast<UInt128>(1) << dropped) - 1);
    const UInt128 half = static_cast<UInt128>(1) << (dropped - 1);
    const UInt128 distance = rest > half ? rest - half : half - rest;
    std::uint64_t significand = static_cast<std::uint64_t>(mantissa >> dropped);
    bool up = rest > half;
    if (margin == 0)
        up |= rest == half && (significand & 1) != 0;
    else if (distance <= margin)
        return {Outcome::Undecided, {}};
    // A carry out of all 64 bits leaves the top bit alone, one exponent higher.
    if (up && ++significand == 0) {
        significand = kTopBit;
        ++significandExponent;
    }
    if (significandExponent > kMaxExponent)
        return {Outcome::Overflow, {}};
    return {Outcome::Value, {false, significand, static_cast<std::int32_t>(significandExponent)}};
}

}  // namespace calc

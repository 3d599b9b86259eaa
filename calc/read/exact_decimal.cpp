// SPDX-License-Identifier: MIT
#include "calc/read/exact_decimal.h"

#include "calc/numeric/big_unsigned.h"
#include "calc/numeric/uint128.h"

#include <initializer_list>

namespace calc {

namespace {

Extended nextUp(Extended b) noexcept
{
    if (b.significand == ~std::uint64_t{0})
        return {false, b.exponent + 1, kTopBit};
    return {false, b.exponent, b.significand + 1};
}

Extended nextDown(Extended b) noexcept
{
    if (b.significand == kTopBit && b.exponent > kMinExponent)
        return {false, b.exponent - 1, ~std::uint64_t{0}};
    return {false, b.exponent, b.significand - 1};
}

Extended evenOf(Extended a, Extended b) noexcept
{
    return (a.significand % 2 == 0) ? a : b;
}

// The exact value numerator × 2^twos / denominator, compared against the midpoints between
// neighbouring extended values to find the one it rounds to.
struct ExactQuotient {
    BigUnsigned numerator;
    BigUnsigned denominator{1};
    std::int64_t twos = 0;
    BigUnsigned scratch;  // reused, so that the walk does not copy at every step

    // Within a few units of the last place, from the leading bits of both big integers.
    Extended estimate() const noexcept
    {
        // The leading bits' ratio lies between 1/2 and 2: 64 or 65 bits of quotient.
        const UInt128 ratio = fromHalves(numerator.leadingBits(), 0) / denominator.leadingBits();
        std::int64_t exponent = numerator.bitLength() - denominator.bitLength() + twos - 64;
        UInt128 significand = ratio;
        if (highHalf(ratio) != 0) {
            significand >>= 1;
            ++exponent;
        }
        if (exponent > kMaxExponent)
            return kLargestExtended;
        if (exponent < kMinExponent) {
            const std::int64_t shift = kMinExponent - exponent;
            significand = shift >= 64 ? 0 : significand >> shift;
            exponent = kMinExponent;
        }
        return {false, static_cast<std::int32_t>(exponent), static_cast<std::uint64_t>(significand)};
    }

    // Sign of (this value − the midpoint between b and the next value up).
    int compareWithMidpointAbove(Extended b) noexcept
    {
        // midpoint = (2 × significand + 1) × 2^(exponent − 1)
        BigUnsigned& midpoint = scratch;
        midpoint = denominator;
        midpoint.multiplyAdd(b.significand);
        midpoint.shiftLeft(1);
        midpoint.add(denominator);
        const std::int64_t shift = twos - (b.exponent - 1);
        if (shift >= 0)
            return compareShifted(numerator, shift, midpoint);
        return -compareShifted(midpoint, -shift, numerator);
    }
};

// Rounds to nearest, ties to even; empty on overflow.
std::optional<Extended> roundToExtended(ExactQuotient& value) noexcept
{
    Extended b = value.estimate();
    for (;;) {
        const int c = value.compareWithMidpointAbove(b);
        if (c < 0)
            break;
        // On a tie above the largest value, the even neighbour is 2^16384: overflow too.
        if (b == kLargestExtended)
            return std::nullopt;
        if (c == 0)
            return evenOf(b, nextUp(b));
        b = nextUp(b);
    }
    while (b.significand != 0) {
        const Extended below = nextDown(b);
        const int c = value.compareWithMidpointAbove(below);
        if (c > 0)
            break;
        if (c == 0)
            return evenOf(below, b);
        b = below;
    }
    return b;
}

}  // namespace

std::optional<Extended> roundDecimalExactly(std::string_view head, std::string_view tail,
                                            std::int64_t scale) noexcept
{
    ExactQuotient value;
    std::uint64_t chunk = 0;
    std::uint64_t chunkFactor = 1;
    for (std::string_view part : {head, tail}) {
        for (char c : part) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
            chunkFactor *= 10;
            if (chunkFactor == 10000000000000000000ULL) {
                value.numerator.multiplyAdd(chunkFactor, chunk);
                chunk = 0;
                chunkFactor = 1;
            }
        }
    }
    if (chunkFactor != 1)
        value.numerator.multiplyAdd(chunkFactor, chunk);

    // 10^scale = 5^scale × 2^scale: the power of two goes into the binary exponent.
    if (scale >= 0)
        value.numerator.multiplyPowerOfFive(static_cast<int>(scale));
    else
        value.denominator.multiplyPowerOfFive(static_cast<int>(-scale));
    value.twos = scale;
    return roundToExtended(value);
}

}  // namespace calc

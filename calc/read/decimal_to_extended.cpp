// SPDX-License-Identifier: MIT
#include "calc/read/decimal_to_extended.h"

#include "calc/numeric/powers_of_ten.h"
#include "calc/read/decimal_in_128_bits.h"
#include "calc/read/exact_decimal.h"

#include <algorithm>

namespace calc {

namespace {

using Decision = WideRounding::Decision;

// 10^4932 < the largest extended value (about 1.19e4932) < 10^4933: an integer of 4932 digits
// always fits, one of 4934 never does, and one of exactly 4933 needs a closer look.
constexpr std::int64_t kBorderlineDigits = 4933;
// Half the smallest subnormal, 2^-16446, is about 1.82e-4951: values below 10^-4951 round to 0.
constexpr std::int64_t kZeroMagnitude = -4951;

// N × 10^scale the quick ways: at most 19 digits as one 64-bit word times a power of ten, more
// by their leading 38.
WideRounding roundQuickly(const DecimalText& number, std::int64_t scale) noexcept
{
    if (number.count <= kWordDigits)
        return roundWordIn128Bits(number.leading, number.count, scale);
    const std::int64_t rest = std::min(number.count, kWideWordDigits) - kWordDigits;
    const UInt128 word = number.leading * kExactPowersOfTen[static_cast<std::size_t>(rest)]
                         + digitsOf(number, kWordDigits, rest);
    return roundWideWordIn128Bits(word, scale + std::max<std::int64_t>(number.count - kWideWordDigits, 0));
}

// N × 10^scale, exactly where 128 bits cannot decide. Empty on overflow.
std::optional<Extended> roundDecimal(const DecimalText& number, std::int64_t scale) noexcept
{
    const WideRounding quick = roundQuickly(number, scale);
    switch (quick.decision) {
    case Decision::Value: return quick.value;
    case Decision::Overflow: return std::nullopt;
    case Decision::Undecided: break;
    }
    return roundDecimalExactly(number.head, number.tail, scale);
}

}  // namespace

std::optional<Extended> decimalToExtended(const DecimalText& number) noexcept
{
    const Extended zero{number.negative, kMinExponent, 0};
    if (number.count == 0)
        return zero;
    // The range rule. The value lies in [10^(count + scale − 1), 10^(count + scale)): out of
    // range above, zero far below. The digits as one integer must fit as well, whatever the
    // exponent makes of them.
    if (number.integerDigits > kBorderlineDigits || number.count + number.scale - 1 >= kBorderlineDigits)
        return std::nullopt;
    if (number.count + number.scale <= kZeroMagnitude)
        return zero;
    if (number.integerDigits == kBorderlineDigits
        && !roundDecimal(number, number.integerDigits - number.count))
        return std::nullopt;
    // Most operands: what one multiplication decides, here without a call, as reading is
    // mostly this.
    if (number.count <= kWordDigits) {
        const WideRounding quick = roundWordIn128Bits(number.leading, number.count, number.scale);
        if (quick.decision == Decision::Value) [[likely]]
            return Extended{number.negative, quick.value.exponent, quick.value.significand};
    }
    std::optional<Extended> magnitude = roundDecimal(number, number.scale);
    if (magnitude)
        magnitude->negative = number.negative;
    return magnitude;
}

}  // namespace calc

// SPDX-License-Identifier: MIT
#include "calc/read/decimal_to_extended.h"

#include "calc/read/decimal_in_128_bits.h"
#include "calc/read/decimal_significand.h"
#include "calc/read/exact_decimal.h"

#include <algorithm>

namespace calc {

namespace {

using Outcome = WideRounding::Outcome;

// 10^4932 < the largest extended value (about 1.19e4932) < 10^4933: an integer of 4932 digits
// always fits, one of 4934 never does, and one of exactly 4933 needs a closer look.
constexpr std::int64_t kBorderlineDigits = 4933;
// Half the smallest subnormal, 2^-16446, is about 1.82e-4951: values below 10^-4951 round to 0.
constexpr std::int64_t kZeroMagnitude = -4951;

constexpr WideRounding kZero{Outcome::Value, {}};
constexpr WideRounding kOutOfRange{Outcome::Overflow, {}};

// The range rule for a value of `digits` significant digits times 10^scale, which lies in
// [10^(digits + scale − 1), 10^(digits + scale)): out of range above, zero far below, and
// otherwise undecided here.
WideRounding rangeOf(std::int64_t digits, std::int64_t scale) noexcept
{
    if (digits + scale - 1 >= kBorderlineDigits)
        return kOutOfRange;
    if (digits + scale <= kZeroMagnitude)
        return kZero;
    return {Outcome::Undecided, {}};
}

// Most operands: at most 19 digits after the leading zeros, in a short text. Their digits as
// one integer are far inside the range, and one 64-bit word holds them.
WideRounding roundShortMantissa(const DecimalText& number) noexcept
{
    constexpr std::size_t kShortText = 40;  // longer ones may be runs of zeros: the general way
    std::string_view integer = number.integerDigits;
    std::string_view fraction = number.fractionDigits;
    if (integer.size() + fraction.size() > kShortText)
        return {Outcome::Undecided, {}};
    const std::int64_t scale = number.exponent - static_cast<std::int64_t>(fraction.size());
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.empty())
        fraction.remove_prefix(std::min(fraction.find_first_not_of('0'), fraction.size()));
    const std::int64_t digits = static_cast<std::int64_t>(integer.size() + fraction.size());
    if (digits == 0)
        return kZero;
    if (digits > kWordDigits)
        return {Outcome::Undecided, {}};
    const WideRounding range = rangeOf(digits, scale);
    if (range.outcome != Outcome::Undecided)
        return range;
    std::uint64_t word = 0;
    for (const char c : integer)
        word = word * 10 + static_cast<std::uint64_t>(c - '0');
    for (const char c : fraction)
        word = word * 10 + static_cast<std::uint64_t>(c - '0');
    return roundWordIn128Bits(word, digits, scale);
}

// The digits of s times 10^scale, quickly where 128 bits decide, exactly otherwise.
std::optional<Extended> roundDecimal(const DecimalSignificand& s, std::int64_t scale) noexcept
{
    const WideRounding quick =
        s.count <= kWordDigits
            ? roundWordIn128Bits(leadingWord(s, kWordDigits), s.count, scale)
            : roundWideWordIn128Bits(leadingWideWord(s, kWideWordDigits),
                                     scale + std::max<std::int64_t>(s.count - kWideWordDigits, 0));
    switch (quick.outcome) {
    case Outcome::Value: return quick.value;
    case Outcome::Overflow: return std::nullopt;
    case Outcome::Undecided: break;
    }
    return roundDecimalExactly(s.head, s.tail, scale);
}

// Any mantissa: empty when the value, or the digits taken as one integer, exceed the range.
std::optional<Extended> roundAnyMantissa(const DecimalText& number) noexcept
{
    const DecimalSignificand s = significandOf(number);
    if (s.count == 0)
        return Extended{};
    const std::int64_t integerDigits = s.count + s.trailingZeros;
    if (integerDigits > kBorderlineDigits)
        return std::nullopt;
    const WideRounding range = rangeOf(s.count, s.scale);
    if (range.outcome == Outcome::Overflow)
        return std::nullopt;
    if (range.outcome == Outcome::Value)
        return range.value;
    // The digits as one integer must fit as well, whatever the exponent makes of them.
    if (integerDigits == kBorderlineDigits && !roundDecimal(s, s.trailingZeros))
        return std::nullopt;
    return roundDecimal(s, s.scale);
}

}  // namespace

std::optional<Extended> decimalToExtended(const DecimalText& number) noexcept
{
    const WideRounding quick = roundShortMantissa(number);
    if (quick.outcome == Outcome::Value)
        return Extended{number.negative, quick.value.exponent, quick.value.significand};
    if (quick.outcome == Outcome::Overflow)
        return std::nullopt;
    std::optional<Extended> magnitude = roundAnyMantissa(number);
    if (magnitude)
        magnitude->negative = number.negative;
    return magnitude;
}

}  // namespace calc

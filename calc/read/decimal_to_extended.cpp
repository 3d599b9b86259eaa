#include "calc/read/decimal_to_extended.h"

#include "calc/read/decimal_in_128_bits.h"
#include "calc/read/decimal_significand.h"
#include "calc/read/exact_decimal.h"

namespace calc {

namespace {

// 10^4932 < the largest extended value (about 1.19e4932) < 10^4933: an integer of 4932 digits
// always fits, one of 4934 never does, and one of exactly 4933 needs a closer look.
constexpr std::int64_t kBorderlineDigits = 4933;
// Half the smallest subnormal, 2^-16446, is about 1.82e-4951: values below 10^-4951 round to 0.
constexpr std::int64_t kZeroMagnitude = -4951;

// The digits of s times 10^scale, quickly where 128 bits decide, exactly otherwise.
std::optional<Extended> roundDecimal(const DecimalSignificand& s, std::int64_t scale) noexcept
{
    const WideRounding quick = roundDecimalIn128Bits(s, scale);
    switch (quick.outcome) {
    case WideRounding::Outcome::Value: return quick.value;
    case WideRounding::Outcome::Overflow: return std::nullopt;
    case WideRounding::Outcome::Undecided: break;
    }
    return roundDecimalExactly(s.head, s.tail, scale);
}

// The range rule: empty when the value, or the digits taken as one integer, exceed the range.
std::optional<Extended> magnitudeOf(const DecimalSignificand& s) noexcept
{
    if (s.count == 0)
        return Extended{};
    const std::int64_t integerDigits = s.count + s.trailingZeros;
    // value lies in [10^(count + scale − 1), 10^(count + scale))
    if (integerDigits > kBorderlineDigits || s.count + s.scale - 1 >= kBorderlineDigits)
        return std::nullopt;
    if (s.count + s.scale <= kZeroMagnitude)
        return Extended{};
    // The digits as one integer must fit as well, whatever the exponent makes of them.
    if (integerDigits == kBorderlineDigits && !roundDecimal(s, s.trailingZeros))
        return std::nullopt;
    return roundDecimal(s, s.scale);
}

}  // namespace

std::optional<Extended> decimalToExtended(const DecimalText& number) noexcept
{
    std::optional<Extended> magnitude = magnitudeOf(significandOf(number));
    if (magnitude)
        magnitude->negative = number.negative;
    return magnitude;
}

}  // namespace calc

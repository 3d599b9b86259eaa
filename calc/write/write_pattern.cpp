// SPDX-License-Identifier: MIT
// The pattern "0.00": all integer digits, the separator, two decimals.
#include "calc/write/write_pattern.h"

#include "calc/numeric/uint128.h"
#include "calc/write/round_up.h"
#include "calc/write/write_general.h"

#include <bit>
#include <cstdint>
#include <optional>

namespace calc {

namespace {

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The usual result, below 10^12, straight from the binary value: its thousandths, found
// exactly in 128 bits, are those of the 18-digit rounding unless that rounding carries into
// them. It rounds at 10^-6 or finer there, so it can only when the fraction of the thousandths
// is at least 0.9995; those values (from 0.999 on), and any beyond the range, take the way of
// the digits.
std::optional<ResultText> writeUsualPattern(const Extended& value, NumberFormat format) noexcept
{
    constexpr std::uint64_t kLimit = 1'000'000'000'000'000;  // 10^12 in thousandths
    const std::uint64_t significand = value.significand;
    std::uint64_t thousandths;
    if (significand == 0) {
        thousandths = 0;
    } else if (value.exponent >= 0) {
        // Below 2^39 < 10^12; nothing after the point.
        if (std::bit_width(significand) + value.exponent > 39)
            return std::nullopt;
        thousandths = (significand << value.exponent) * 1000;
    } else {
        const int shift = -value.exponent;
        if (shift > 120)
            return std::nullopt;
        const UInt128 scaled = static_cast<UInt128>(significand) * 1000;  // below 2^74
        const UInt128 whole = scaled >> shift;
        if (whole >= kLimit)
            return std::nullopt;
        const UInt128 fraction = scaled - (whole << shift);
        if (fraction * 1000 >= (static_cast<UInt128>(999) << shift))
            return std::nullopt;
        thousandths = static_cast<std::uint64_t>(whole);
    }
    // The second rounding looks at the thousandths digit alone, away from zero.
    const std::uint64_t hundredths = thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);

    char text[24];
    char* const end = text + sizeof text;
    char* out = end;
    out -= 2;
    const std::uint64_t cents = hundredths % 100;
    out[0] = kDigitPairs[2 * cents];
    out[1] = kDigitPairs[2 * cents + 1];
    *--out = format.decimalSeparator;
    std::uint64_t integer = hundredths / 100;
    char* const integerEnd = out;
    while (integer >= 10) {
        const std::uint64_t pair = integer % 100;
        integer /= 100;
        out -= 2;
        out[0] = kDigitPairs[2 * pair];
        out[1] = kDigitPairs[2 * pair + 1];
    }
    if (integer != 0 || out == integerEnd)  // at least one integer digit
        *--out = static_cast<char>('0' + integer);
    if (value.negative && hundredths != 0)
        *--out = '-';
    return ResultText(std::string_view(out, static_cast<std::size_t>(end - out)));
}

}  // namespace

ResultText writePattern(const Extended& value, NumberFormat format) noexcept
{
    if (const std::optional<ResultText> text = writeUsualPattern(value, format))
        return *text;
    return writePatternFromDigits(significantDigits(value), format);
}

ResultText writePatternFromDigits(const SignificantDigits& sd, NumberFormat format) noexcept
{
    // 19 or more integer digits after the first rounding: the two decimals would say nothing.
    if (sd.exponent > kSignificantDigits)
        return writeGeneral(sd, format);

    // The carry slot, the integer digits and the two decimals as one digit run (a zero has
    // all digits '0' and exponent 0, so it needs no case of its own).
    char run[1 + kSignificantDigits + 2];
    const int integerDigits = sd.exponent > 0 ? sd.exponent : 0;
    const int length = integerDigits + 2;
    // run[1 + i] has the weight 10^(integerDigits - 1 - i), as does sd.digits[i + offset].
    const int offset = sd.exponent - integerDigits;
    auto digitAt = [&](int i) {
        const int index = i + offset;
        return index >= 0 && index < kSignificantDigits ? sd.digits[index] : '0';
    };
    run[0] = '0';
    for (int i = 0; i < length; ++i)
        run[1 + i] = digitAt(i);

    // The second rounding looks at the thousandths digit alone: 5 or more rounds the
    // magnitude up, whatever the first rounding did to the digits behind it.
    if (digitAt(length) >= '5')
        roundUpDigits(run, run + length + 1);  // run[0] takes the last carry

    bool nonZero = false;
    for (int i = 0; i <= length; ++i)
        nonZero |= run[i] != '0';
    // No leading zeros, but at least one integer digit.
    int first = 0;
    while (first < integerDigits && run[first] == '0')
        ++first;

    char text[2 + sizeof run];
    char* out = text;
    if (sd.negative && nonZero)
        *out++ = '-';
    for (int i = first; i <= integerDigits; ++i)
        *out++ = run[i];
    *out++ = format.decimalSeparator;
    *out++ = run[length - 1];
    *out++ = run[length];
    return std::string_view(text, static_cast<std::size_t>(out - text));
}

}  // namespace calc

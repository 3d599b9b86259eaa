// SPDX-License-Identifier: MIT
// The pattern "0.00": all integer digits, the separator, two decimals.
#include "calc/write/write_pattern.h"

#include "calc/write/round_up.h"
#include "calc/write/write_general.h"

namespace calc {

ResultText writePattern(const Extended& value, NumberFormat format) noexcept
{
    const SignificantDigits sd = significantDigits(value);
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

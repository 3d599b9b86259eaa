// SPDX-License-Identifier: MIT
// The general form with 15 significant digits: plain notation for moderate magnitudes,
// otherwise "E" notation.
#include "calc/write/write_general.h"

#include "calc/write/round_up.h"

namespace calc {

namespace {

constexpr int kGeneralDigits = 15;
// Plain notation for decimal exponents (v = 0.d1d2… × 10^E) from -3 to 15.
constexpr int kPlainMin = -3;
constexpr int kPlainMax = 15;

}  // namespace

ResultText writeGeneral(const Extended& value, NumberFormat format) noexcept
{
    return writeGeneral(significantDigits(value), format);
}

ResultText writeGeneral(const SignificantDigits& sd, NumberFormat format) noexcept
{
    if (sd.zero)
        return std::string_view("0");

    // The second rounding: 15 digits by the 16th alone.
    char digits[kGeneralDigits];
    for (int i = 0; i < kGeneralDigits; ++i)
        digits[i] = sd.digits[i];
    int exponent = sd.exponent;
    if (sd.digits[kGeneralDigits] >= '5' && roundUpDigits(digits, digits + kGeneralDigits)) {
        digits[0] = '1';
        ++exponent;
    }
    int count = kGeneralDigits;
    while (digits[count - 1] == '0')
        --count;

    const char separator = format.decimalSeparator;
    // Sign, 15 digits, separator and "E-4951" at most; plain notation needs no more.
    char text[32];
    char* out = text;
    if (sd.negative)
        *out++ = '-';

    if (exponent > kPlainMax || exponent < kPlainMin) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = separator;
            for (int i = 1; i < count; ++i)
                *out++ = digits[i];
        }
        *out++ = 'E';
        int shown = exponent - 1;
        if (shown < 0) {
            *out++ = '-';
            shown = -shown;
        }
        char reversed[8];
        int n = 0;
        do {
            reversed[n++] = static_cast<char>('0' + shown % 10);
            shown /= 10;
        } while (shown != 0);
        while (n > 0)
            *out++ = reversed[--n];
    } else if (exponent > 0) {
        for (int i = 0; i < exponent; ++i)
            *out++ = i < count ? digits[i] : '0';
        if (count > exponent) {
            *out++ = separator;
            for (int i = exponent; i < count; ++i)
                *out++ = digits[i];
        }
    } else {
        *out++ = '0';
        *out++ = separator;
        for (int i = exponent; i < 0; ++i)
            *out++ = '0';
        for (int i = 0; i < count; ++i)
            *out++ = digits[i];
    }
    return std::string_view(text, static_cast<std::size_t>(out - text));
}

}  // namespace calc

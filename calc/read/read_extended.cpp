// SPDX-License-Identifier: MIT
#include "calc/read/read_extended.h"

#include "calc/numeric/powers_of_ten.h"
#include "calc/read/decimal_in_128_bits.h"
#include "calc/read/decimal_text.h"
#include "calc/read/decimal_to_extended.h"

namespace calc {

namespace {

// Texts up to this long, with at most 19 digits from the first nonzero one and an exponent of
// at most three digits, lie between 10^-1023 and 10^1019: far inside the range, so no range
// rule and no subnormal can apply, and the digits fit one 64-bit word. Longer ones are left to
// the general way at once, as it reads long digit runs eight at a time.
constexpr std::size_t kShortText = 24;

// A digit's value, and above 9 for any other character.
[[gnu::always_inline]] inline unsigned digitValue(char c) noexcept
{
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - static_cast<unsigned>('0');
}

// The operands people type ("0,1", "-4", "123,456", "1,5E-2"): sign, digits, separator, digits,
// exponent, nothing else, read in one pass without the general scan's blocks and views. Empty
// whenever the text is anything else, or the one multiplication cannot decide; the general way
// then reads it, and since both round correctly, gives the same value wherever both decide.
[[gnu::always_inline]] inline std::optional<Extended> readShort(std::string_view text, char separator) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    if (text.size() > kShortText || p == end)
        return std::nullopt;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Leading zeros add nothing; N's digits run from the first nonzero one, across the separator.
    std::uint64_t word = 0;
    const char* const integerBegin = p;
    while (p != end && *p == '0')
        ++p;
    const char* first = p;
    for (unsigned digit; p != end && (digit = digitValue(*p)) <= 9; ++p)
        word = word * 10 + digit;
    const char* const integerEnd = p;
    const char* fractionBegin = p;
    if (p != end && *p == separator) {
        fractionBegin = ++p;
        if (first == integerEnd) {
            while (p != end && *p == '0')
                ++p;
            first = p;
        }
        for (unsigned digit; p != end && (digit = digitValue(*p)) <= 9; ++p)
            word = word * 10 + digit;
    }
    const char* const fractionEnd = p;
    if (integerBegin == integerEnd && fractionBegin == fractionEnd)
        return std::nullopt;
    // More than 19 digits have wrapped the word around; the general way reads them.
    const std::int64_t digits = first <= integerEnd ? (integerEnd - first) + (fractionEnd - fractionBegin)
                                                    : fractionEnd - first;
    if (digits > kWordDigits)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (p != end) {
        if (*p != 'e' && *p != 'E')
            return std::nullopt;
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if (end - p > 3)
            return std::nullopt;
        for (; p != end; ++p) {
            const unsigned digit = digitValue(*p);
            if (digit > 9)
                return std::nullopt;
            exponent = exponent * 10 + digit;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (word == 0)
        return Extended{negative, kMinExponent, 0};
    const WideRounding quick = roundWordIn128Bits(word, digits, exponent - (fractionEnd - fractionBegin));
    if (quick.decision != WideRounding::Decision::Value)
        return std::nullopt;
    return Extended{negative, quick.value.exponent, quick.value.significand};
}

// Everything else: the grammar's every corner, the range rule, the exact way.
[[gnu::noinline]] std::optional<Extended> readGeneral(std::string_view text, char separator) noexcept
{
    if (const std::optional<DecimalText> number = scanDecimalText(text, separator))
        return decimalToExtended(*number);
    return std::nullopt;
}

}  // namespace

std::optional<Extended> readExtended(std::string_view text, NumberFormat format) noexcept
{
    if (const std::optional<Extended> value = readShort(text, format.decimalSeparator))
        return value;
    return readGeneral(text, format.decimalSeparator);
}

}  // namespace calc

// SPDX-License-Identifier: MIT
#include "calc/read/decimal_text.h"

#include "calc/numeric/digit_words.h"

#include <cstdint>

namespace calc {

namespace {

const char* skipBlanks(const char* p, const char* end) noexcept
{
    while (end - p >= 8 && loadEight(p) == kEightBlanks)
        p += 8;
    while (p != end && *p == ' ')
        ++p;
    return p;
}

const char* skipDigits(const char* p, const char* end) noexcept
{
    while (end - p >= 8 && eightDigits(loadEight(p)))
        p += 8;
    while (p != end && isDigit(*p))
        ++p;
    return p;
}

}  // namespace

std::optional<DecimalText> scanDecimalText(std::string_view text, char separator) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    DecimalText number;

    p = skipBlanks(p, end);
    if (p != end && (*p == '+' || *p == '-')) {
        number.negative = *p == '-';
        ++p;
    }

    const char* start = p;
    p = skipDigits(p, end);
    number.integerDigits = std::string_view(start, static_cast<std::size_t>(p - start));
    bool hasSeparator = false;
    if (p != end && *p == separator) {
        hasSeparator = true;
        start = ++p;
        p = skipDigits(p, end);
        number.fractionDigits = std::string_view(start, static_cast<std::size_t>(p - start));
    }
    if (number.integerDigits.empty() && !hasSeparator)
        return std::nullopt;

    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        // The cap: once the exponent reaches 500 no further digit is taken, so a digit left
        // over fails the match below ("1e4999" is read in full, "1e5000" is not).
        int exponent = 0;
        while (p != end && isDigit(*p) && exponent < 500) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        number.exponent = negativeExponent ? -exponent : exponent;
    }

    p = skipBlanks(p, end);
    if (p != end)
        return std::nullopt;
    return number;
}

}  // namespace calc

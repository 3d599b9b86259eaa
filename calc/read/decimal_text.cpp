// SPDX-License-Identifier: MIT
#include "calc/read/decimal_text.h"

#include "calc/numeric/digit_words.h"
#include "calc/numeric/powers_of_ten.h"

#include <algorithm>
#include <bit>

namespace calc {

namespace {

// Operand texts may run to megabytes of blanks, zeros and digits: eight bytes at a time.
[[gnu::always_inline]] inline const char* skipBlanks(const char* p, const char* end) noexcept
{
    while (end - p >= 8 && loadEight(p) == kEightBlanks)
        p += 8;
    while (p != end && *p == ' ')
        ++p;
    return p;
}

[[gnu::always_inline]] inline const char* skipZeros(const char* p, const char* end) noexcept
{
    while (end - p >= 8 && loadEight(p) == kEightZeros)
        p += 8;
    while (p != end && *p == '0')
        ++p;
    return p;
}

// The digits seen so far, in the scan's one pass.
struct DigitRun {
    const char* significantEnd = nullptr;  // just after the last nonzero digit; null for none
    // While the digits come one at a time (runs shorter than eight, at most 14 digits in all,
    // the usual operands), their value up to the last nonzero one, which is N; leading zeros
    // add nothing to it.
    std::uint64_t value = 0;
    std::uint64_t valueToLastNonZero = 0;
    bool inBlocks = false;  // some came eight at a time, so the value was not kept
};

// Skips digits, eight at a time where it can.
[[gnu::always_inline]] inline const char* skipDigits(const char* p, const char* end, DigitRun& run) noexcept
{
    // Megabytes of digits go through here, so the blocks are only checked to be digits.
    const char* const blocksBegin = p;
    while (end - p >= 8 && eightDigits(loadEight(p)))
        p += 8;
    const char* const blocksEnd = p;
    bool nonZeroAfterBlocks = false;
    for (; p != end && isDigit(*p); ++p) {
        run.value = run.value * 10 + static_cast<std::uint64_t>(*p - '0');
        if (*p != '0') {
            run.significantEnd = p + 1;
            run.valueToLastNonZero = run.value;
            nonZeroAfterBlocks = true;
        }
    }
    if (blocksEnd != blocksBegin) {
        run.inBlocks = true;
        if (!nonZeroAfterBlocks) {
            // The last nonzero digit among the blocks: looking back from their end passes only
            // the zeros that follow it.
            const char* q = blocksEnd;
            while (q != blocksBegin && loadEight(q - 8) == kEightZeros)
                q -= 8;
            if (q != blocksBegin) {
                // Each byte's digit value; the last nonzero one in text order is the highest
                // byte in a little-endian word and the lowest in a big-endian one.
                const std::uint64_t values = loadEight(q - 8) - kEightZeros;
                run.significantEnd = q - (std::endian::native == std::endian::little ? std::countl_zero(values) / 8
                                                                                     : std::countr_zero(values) / 8);
            }
        }
    }
    return p;
}

std::string_view span(const char* begin, const char* end) noexcept
{
    return {begin, static_cast<std::size_t>(end - begin)};
}

[[gnu::always_inline]] inline std::uint64_t appendDigits(std::uint64_t word, const char* p, const char* end) noexcept
{
    for (; end - p >= 8; p += 8)
        word = word * 100000000 + eightDigitValue(p);
    for (; p != end; ++p)
        word = word * 10 + static_cast<std::uint64_t>(*p - '0');
    return word;
}

// n of N's digits after its first `skip`, n + skip at most count: those of head, then of tail.
[[gnu::always_inline]] inline std::uint64_t digitsFrom(std::string_view head, std::string_view tail, std::size_t skip,
                         std::size_t n) noexcept
{
    std::uint64_t word = 0;
    if (skip < head.size()) {
        const std::size_t fromHead = std::min(n, head.size() - skip);
        word = appendDigits(0, head.data() + skip, head.data() + skip + fromHead);
        n -= fromHead;
        skip = 0;
    } else {
        skip -= head.size();
    }
    return n == 0 ? word : appendDigits(word, tail.data() + skip, tail.data() + skip + n);
}

}  // namespace

std::optional<DecimalText> scanDecimalText(std::string_view text, char separator) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // Built in the value returned, so that it is not copied on the way out.
    std::optional<DecimalText> result(std::in_place);
    DecimalText& number = *result;

    p = skipBlanks(p, end);
    if (p != end && (*p == '+' || *p == '-')) {
        number.negative = *p == '-';
        ++p;
    }

    DigitRun run;
    const char* const integerBegin = p;
    const char* const integerFirst = skipZeros(p, end);
    const char* const integerEnd = skipDigits(integerFirst, end, run);
    p = integerEnd;
    const char* fractionBegin = p;
    const char* fractionFirst = p;
    const bool hasSeparator = p != end && *p == separator;
    if (hasSeparator) {
        fractionBegin = ++p;
        fractionFirst = run.significantEnd == nullptr ? skipZeros(p, end) : p;
        p = skipDigits(fractionFirst, end, run);
    }
    const char* const fractionEnd = p;
    if (integerBegin == integerEnd && !hasSeparator) {
        result.reset();
        return result;
    }

    int exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        // The cap: once the exponent reaches 500 no further digit is taken, so a digit left
        // over fails the match below ("1e4999" is read in full, "1e5000" is not).
        while (p != end && isDigit(*p) && exponent < 500) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    p = skipBlanks(p, end);
    if (p != end) {
        result.reset();
        return result;
    }
    const char* const significantEnd = run.significantEnd;
    if (significantEnd == nullptr)
        return result;

    if (integerFirst != integerEnd) {
        number.integerDigits = (integerEnd - integerFirst) + (fractionEnd - fractionBegin);
        if (significantEnd > integerEnd) {
            number.head = span(integerFirst, integerEnd);
            number.tail = span(fractionBegin, significantEnd);
        } else {
            number.head = span(integerFirst, significantEnd);
        }
    } else {
        number.integerDigits = fractionEnd - fractionFirst;
        number.tail = span(fractionFirst, significantEnd);
    }
    number.count = static_cast<std::int64_t>(number.head.size() + number.tail.size());
    number.scale = exponent - (fractionEnd - fractionBegin) + (number.integerDigits - number.count);
    number.leading = run.inBlocks ? digitsFrom(number.head, number.tail, 0,
                                               static_cast<std::size_t>(std::min(number.count, kWordDigits)))
                                  : run.valueToLastNonZero;
    return result;
}

std::uint64_t digitsOf(const DecimalText& number, std::int64_t skip, std::int64_t n) noexcept
{
    return digitsFrom(number.head, number.tail, static_cast<std::size_t>(skip), static_cast<std::size_t>(n));
}

}  // namespace calc

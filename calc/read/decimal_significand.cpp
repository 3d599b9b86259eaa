// SPDX-License-Identifier: MIT
#include "calc/read/decimal_significand.h"

#include "calc/numeric/digit_words.h"
#include "calc/numeric/powers_of_ten.h"

#include <algorithm>
#include <initializer_list>

namespace calc {

namespace {

// Mantissas may carry millions of zeros.
std::size_t firstNonZero(std::string_view digits) noexcept
{
    // Whole blocks of eight '0' bytes pass in one comparison; the byte loop then finishes the run.
    // All zeros or an empty text gives npos.
    std::size_t i = 0;
    while (i + 8 <= digits.size() && loadEight(digits.data() + i) == kEightZeros)
        i += 8;
    while (i < digits.size() && digits[i] == '0')
        ++i;
    return i < digits.size() ? i : std::string_view::npos;
}

std::size_t lastNonZero(std::string_view digits) noexcept
{
    // Mirrors firstNonZero from the back: end stays one past the last nonzero digit, so the index
    // returned is end − 1, or npos when every digit is zero.
    std::size_t end = digits.size();
    while (end >= 8 && loadEight(digits.data() + end - 8) == kEightZeros)
        end -= 8;
    while (end > 0 && digits[end - 1] == '0')
        --end;
    return end > 0 ? end - 1 : std::string_view::npos;
}

// Appends up to `digits` characters of part, eight at a time where it can.
std::uint64_t appendDigits(std::uint64_t word, std::string_view part, std::int64_t digits) noexcept
{
    const char* p = part.data();
    // Clamped to the part's size, so leadingWord carries what is left of a longer request into the
    // next part.
    const char* const end = p + std::min<std::int64_t>(digits, static_cast<std::int64_t>(part.size()));
    for (; end - p >= 8; p += 8)
        word = word * 100000000 + eightDigitValue(p);
    for (; p != end; ++p)
        word = word * 10 + static_cast<std::uint64_t>(*p - '0');
    return word;
}

}  // namespace

DecimalSignificand significandOf(const DecimalText& number) noexcept
{
    constexpr auto npos = std::string_view::npos;
    const std::string_view integer = number.integerDigits;
    const std::string_view fraction = number.fractionDigits;
    DecimalSignificand s;
    std::size_t fractionEnd = fraction.size();
    const std::size_t integerLead = firstNonZero(integer);
    // If the fraction has a nonzero digit, head keeps the integer's inner zeros; otherwise head is
    // trimmed and its zeros move into the scale.
    if (integerLead != npos) {
        const std::size_t fractionLast = lastNonZero(fraction);
        if (fractionLast != npos) {
            s.head = integer.substr(integerLead);
            fractionEnd = fractionLast + 1;
            s.tail = fraction.substr(0, fractionEnd);
        } else {
            const std::size_t integerLast = lastNonZero(integer);
            s.head = integer.substr(integerLead, integerLast + 1 - integerLead);
            // For "1200.00": head "12", two zeros here, and fractionEnd 0 counts the whole
            // fraction as well, so trailingZeros ends at 4 and scale at 0 − 2 + 4 = 2.
            s.trailingZeros = static_cast<std::int64_t>(integer.size() - integerLast - 1);
            fractionEnd = 0;
        }
    } else {
        const std::size_t fractionLead = firstNonZero(fraction);
        // No nonzero digit anywhere: count stays 0, the zero mantissa.
        if (fractionLead == npos)
            return s;
        fractionEnd = lastNonZero(fraction) + 1;
        s.tail = fraction.substr(fractionLead, fractionEnd - fractionLead);
    }
    s.count = static_cast<std::int64_t>(s.head.size() + s.tail.size());
    s.trailingZeros += static_cast<std::int64_t>(fraction.size() - fractionEnd);
    // Each fraction digit lowers the power, each cut-off zero raises it back; for "120.50e3": head
    // "120", tail "5", trailingZeros 1, scale 3 − 2 + 1 = 2, giving 1205 × 10^2.
    s.scale = number.exponent - static_cast<std::int64_t>(fraction.size()) + s.trailingZeros;
    return s;
}

std::uint64_t leadingWord(const DecimalSignificand& s, std::int64_t digits, std::int64_t skip) noexcept
{
    std::uint64_t word = 0;
    for (std::string_view part : {s.head, s.tail}) {
        const std::int64_t size = static_cast<std::int64_t>(part.size());
        // skip runs across both parts: skipping 5 digits after a 3-digit head drops all of head
        // and leaves 2 to drop from tail.
        if (skip >= size) {
            skip -= size;
            continue;
        }
        part.remove_prefix(static_cast<std::size_t>(skip));
        skip = 0;
        word = appendDigits(word, part, digits);
        digits -= std::min<std::int64_t>(digits, static_cast<std::int64_t>(part.size()));
        if (digits == 0)
            break;
    }
    return word;
}

// Two 19-digit words joined, 64-bit arithmetic being the cheaper.
UInt128 leadingWideWord(const DecimalSignificand& s, std::int64_t digits) noexcept
{
    const std::int64_t first = std::min(digits, kWordDigits);
    const UInt128 high = leadingWord(s, first);
    // Capped by count, so a short significand yields no second word.
    const std::int64_t second = std::min(digits, s.count) - first;
    if (second <= 0)
        return high;
    // For 25 digits: first 19, second 6, so high × 10^6 plus digits 20 to 25.
    return high * kExactPowersOfTen[static_cast<std::size_t>(second)] + leadingWord(s, second, first);
}

}  // namespace calc

#include "calc/decimal_to_extended.h"

#include "calc/approximate_decimal.h"
#include "calc/exact_decimal.h"
#include "calc/extended_binary.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace calc {

namespace {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "long double must be the 80-bit extended format");

// 10^4932 < LDBL_MAX (about 1.19e4932) < 10^4933: an integer of 4932 digits always fits, one
// of 4934 never does, and one of exactly 4933 needs a closer look.
constexpr std::int64_t kBorderlineDigits = 4933;
// Half the smallest subnormal, 2^-16446, is about 1.82e-4951: values below 10^-4951 round to 0.
constexpr std::int64_t kZeroMagnitude = -4951;

// Exact in the extended format (5^27 < 2^64), so a single multiplication or division by one of
// these rounds correctly.
constexpr int kMaxExactPower = 27;
constexpr long double kPowersOfTen[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
// A uint64 holds any 19 decimal digits.
constexpr std::int64_t kMaxWordDigits = 19;

// Eight '0' characters read as one word: mantissas may carry millions of zeros.
constexpr std::uint64_t kEightZeros = 0x3030303030303030ULL;

std::uint64_t loadEight(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::size_t firstNonZero(std::string_view digits)
{
    std::size_t i = 0;
    while (i + 8 <= digits.size() && loadEight(digits.data() + i) == kEightZeros)
        i += 8;
    while (i < digits.size() && digits[i] == '0')
        ++i;
    return i < digits.size() ? i : std::string_view::npos;
}

std::size_t lastNonZero(std::string_view digits)
{
    std::size_t end = digits.size();
    while (end >= 8 && loadEight(digits.data() + end - 8) == kEightZeros)
        end -= 8;
    while (end > 0 && digits[end - 1] == '0')
        --end;
    return end > 0 ? end - 1 : std::string_view::npos;
}

// The mantissa reduced to what carries its value: the digits from the first to the last
// nonzero one, which may straddle the separator.
struct Significand {
    std::string_view head;          // from the integer part
    std::string_view tail;          // from the fraction part
    std::int64_t count = 0;         // head.size() + tail.size(); 0 for a zero mantissa
    std::int64_t trailingZeros = 0; // zeros after the last nonzero digit, up to the exponent
    std::int64_t scale = 0;         // value = digits * 10^scale
};

Significand significandOf(const DecimalText& number)
{
    constexpr auto npos = std::string_view::npos;
    const std::string_view integer = number.integerDigits;
    const std::string_view fraction = number.fractionDigits;
    Significand s;
    std::size_t fractionEnd = fraction.size();
    const std::size_t integerLead = firstNonZero(integer);
    if (integerLead != npos) {
        const std::size_t fractionLast = lastNonZero(fraction);
        if (fractionLast != npos) {
            s.head = integer.substr(integerLead);
            fractionEnd = fractionLast + 1;
            s.tail = fraction.substr(0, fractionEnd);
        } else {
            const std::size_t integerLast = lastNonZero(integer);
            s.head = integer.substr(integerLead, integerLast + 1 - integerLead);
            s.trailingZeros = static_cast<std::int64_t>(integer.size() - integerLast - 1);
            fractionEnd = 0;
        }
    } else {
        const std::size_t fractionLead = firstNonZero(fraction);
        if (fractionLead == npos)
            return s;
        fractionEnd = lastNonZero(fraction) + 1;
        s.tail = fraction.substr(fractionLead, fractionEnd - fractionLead);
    }
    s.count = static_cast<std::int64_t>(s.head.size() + s.tail.size());
    s.trailingZeros += static_cast<std::int64_t>(fraction.size() - fractionEnd);
    s.scale = number.exponent - static_cast<std::int64_t>(fraction.size()) + s.trailingZeros;
    return s;
}

// The leading digits as one word, as many as it holds.
std::uint64_t leadingWord(const Significand& s, std::int64_t digits, std::int64_t skip = 0)
{
    std::uint64_t word = 0;
    std::int64_t position = 0;
    for (std::string_view part : {s.head, s.tail}) {
        for (std::size_t i = 0; i < part.size() && position < skip + digits; ++i, ++position) {
            if (position >= skip)
                word = word * 10 + static_cast<std::uint64_t>(part[i] - '0');
        }
    }
    return word;
}

// Up to 38 leading digits: two 19-digit words joined, 64-bit arithmetic being the cheaper.
unsigned __int128 leadingWideWord(const Significand& s, std::int64_t digits)
{
    const std::int64_t first = std::min(digits, kMaxWordDigits);
    const unsigned __int128 high = leadingWord(s, first);
    const std::int64_t second = std::min(digits, s.count) - first;
    if (second <= 0)
        return high;
    std::uint64_t factor = 1;
    for (std::int64_t i = 0; i < second; ++i)
        factor *= 10;
    return high * factor + leadingWord(s, second, first);
}

// Up to 19 digits and a power of ten that is exact: one correctly rounded operation.
std::optional<long double> convertQuickly(const Significand& s)
{
    std::int64_t scale = s.scale;
    if (s.count > kMaxWordDigits || scale < -kMaxExactPower)
        return std::nullopt;
    // A large power may still leave room in the word: 12e30 is 12000 * 10^27.
    if (scale > kMaxExactPower && s.count + (scale - kMaxExactPower) > kMaxWordDigits)
        return std::nullopt;
    std::uint64_t word = leadingWord(s, kMaxWordDigits);
    for (; scale > kMaxExactPower; --scale)
        word *= 10;
    const long double value = static_cast<long double>(word);
    return scale >= 0 ? value * kPowersOfTen[scale] : value / kPowersOfTen[-scale];
}

// Beyond the quick path: 128-bit arithmetic on the leading 38 digits decides nearly always,
// big integers on all digits do the rest.
std::optional<long double> convertCarefully(const Significand& s, std::int64_t scale)
{
    constexpr std::int64_t kMaxWideDigits = 38;
    const std::int64_t cutOff = s.count > kMaxWideDigits ? s.count - kMaxWideDigits : 0;
    const ApproximateRounding approximate = roundDecimalApproximately(
        leadingWideWord(s, kMaxWideDigits), scale + cutOff);
    switch (approximate.outcome) {
    case ApproximateRounding::Outcome::Value:
        return toExtended(approximate.value);
    case ApproximateRounding::Outcome::Overflow:
        return std::nullopt;
    case ApproximateRounding::Outcome::Undecided:
        break;
    }
    const std::optional<Binary> exact = roundDecimalExactly(s.head, s.tail, scale);
    if (!exact)
        return std::nullopt;
    return toExtended(*exact);
}

}  // namespace

std::optional<long double> decimalToExtended(const DecimalText& number)
{
    const Significand s = significandOf(number);
    std::optional<long double> magnitude;
    if (s.count == 0) {
        magnitude = 0.0L;
    } else {
        const std::int64_t integerDigits = s.count + s.trailingZeros;
        // value lies in [10^(count + scale - 1), 10^(count + scale))
        if (integerDigits > kBorderlineDigits || s.count + s.scale - 1 >= kBorderlineDigits)
            return std::nullopt;
        if (s.count + s.scale <= kZeroMagnitude) {
            magnitude = 0.0L;
        } else {
            // The digits as one integer must fit as well, whatever the exponent makes of them.
            if (integerDigits == kBorderlineDigits && !convertCarefully(s, s.trailingZeros))
                return std::nullopt;
            magnitude = convertQuickly(s);
            if (!magnitude)
                magnitude = convertCarefully(s, s.scale);
            if (!magnitude)
                return std::nullopt;
        }
    }
    return number.negative ? -*magnitude : *magnitude;
}

}  // namespace calc

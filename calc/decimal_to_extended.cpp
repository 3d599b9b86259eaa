#include "calc/decimal_to_extended.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

template <typename Step>
void forEachDigit(const Significand& s, Step step)
{
    for (char c : s.head)
        step(c - '0');
    for (char c : s.tail)
        step(c - '0');
}

// Just enough unsigned big-integer arithmetic for the exact path: little-endian 64-bit limbs,
// no leading zero limb. Sizes stay below about 40 000 bits, as the caller bounds digit count
// and scale before it gets here.
class BigUnsigned {
public:
    void multiplyAdd(std::uint64_t factor, std::uint64_t addend)
    {
        unsigned __int128 carry = addend;
        for (std::uint64_t& limb : limbs_) {
            carry += static_cast<unsigned __int128>(limb) * factor;
            limb = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint64_t>(carry));
        trim();
    }

    void multiplyPowerOfFive(std::int64_t exponent)
    {
        constexpr std::uint64_t fiveTo27 = 7450580596923828125ULL;
        for (; exponent >= 27; exponent -= 27)
            multiplyAdd(fiveTo27, 0);
        std::uint64_t rest = 1;
        for (; exponent > 0; --exponent)
            rest *= 5;
        multiplyAdd(rest, 0);
    }

    void shiftLeft(std::uint64_t bits)
    {
        if (limbs_.empty() || bits == 0)
            return;
        const unsigned bitShift = bits % 64;
        if (bitShift != 0) {
            limbs_.push_back(0);
            for (std::size_t i = limbs_.size() - 1; i > 0; --i)
                limbs_[i] = (limbs_[i] << bitShift) | (limbs_[i - 1] >> (64 - bitShift));
            limbs_[0] <<= bitShift;
            trim();
        }
        limbs_.insert(limbs_.begin(), bits / 64, 0);
    }

    void add(const BigUnsigned& other)
    {
        if (limbs_.size() < other.limbs_.size())
            limbs_.resize(other.limbs_.size(), 0);
        unsigned __int128 carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            carry += limbs_[i];
            if (i < other.limbs_.size())
                carry += other.limbs_[i];
            limbs_[i] = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint64_t>(carry));
    }

    std::int64_t bitLength() const
    {
        if (limbs_.empty())
            return 0;
        return static_cast<std::int64_t>(limbs_.size() * 64) - std::countl_zero(limbs_.back());
    }

    // The leading 64 bits, the highest set bit at the top (the number must not be zero).
    std::uint64_t leadingBits() const
    {
        const int shift = std::countl_zero(limbs_.back());
        const std::uint64_t high = limbs_.back();
        if (shift == 0)
            return high;
        const std::uint64_t low = limbs_.size() > 1 ? limbs_[limbs_.size() - 2] : 0;
        return (high << shift) | (low >> (64 - shift));
    }

    // Sign of (a * 2^shift - b), without building the shifted number.
    friend int compareShifted(const BigUnsigned& a, std::uint64_t shift, const BigUnsigned& b)
    {
        const std::int64_t aBits = a.limbs_.empty() ? 0 : a.bitLength() + static_cast<std::int64_t>(shift);
        const std::int64_t bBits = b.bitLength();
        if (aBits != bBits)
            return aBits < bBits ? -1 : 1;
        for (std::size_t i = b.limbs_.size(); i-- > 0;) {
            const std::uint64_t limb = a.shiftedLimb(shift, i);
            if (limb != b.limbs_[i])
                return limb < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    // Limb i of this number times 2^shift.
    std::uint64_t shiftedLimb(std::uint64_t shift, std::size_t i) const
    {
        const std::uint64_t limbShift = shift / 64;
        const unsigned bitShift = shift % 64;
        auto limbAt = [&](std::uint64_t k) {
            return k >= limbShift && k - limbShift < limbs_.size() ? limbs_[k - limbShift] : 0;
        };
        const std::uint64_t high = limbAt(i);
        if (bitShift == 0)
            return high;
        const std::uint64_t low = i > 0 ? limbAt(i - 1) : 0;
        return (high << bitShift) | (low >> (64 - bitShift));
    }

    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint64_t> limbs_;
};

// A nonnegative extended value as significand * 2^exponent: normal values have the top bit of
// the significand set, subnormals (and zero) have the smallest exponent and a smaller
// significand, exactly as the format stores them.
struct Binary {
    std::uint64_t significand;
    std::int64_t exponent;
};

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::int64_t kMinExponent = -16445;  // LDBL_TRUE_MIN = 2^-16445
constexpr std::int64_t kMaxExponent = 16320;   // LDBL_MAX = (2^64 - 1) * 2^16320
constexpr Binary kLargest{~std::uint64_t{0}, kMaxExponent};

Binary nextUp(Binary b)
{
    if (b.significand == ~std::uint64_t{0})
        return {kTopBit, b.exponent + 1};
    return {b.significand + 1, b.exponent};
}

Binary nextDown(Binary b)
{
    if (b.significand == kTopBit && b.exponent > kMinExponent)
        return {~std::uint64_t{0}, b.exponent - 1};
    return {b.significand - 1, b.exponent};
}

bool isLargest(Binary b)
{
    return b.significand == kLargest.significand && b.exponent == kLargest.exponent;
}

// The exact value numerator * 2^twos / denominator, compared against the midpoints between
// neighbouring extended values to find the one it rounds to.
class ExactQuotient {
public:
    ExactQuotient(BigUnsigned numerator, BigUnsigned denominator, std::int64_t twos)
        : numerator_(std::move(numerator)), denominator_(std::move(denominator)), twos_(twos)
    {
    }

    // Within a few units of the last place, from the leading bits of both big integers.
    Binary estimate() const
    {
        const long double ratio = static_cast<long double>(numerator_.leadingBits())
                                  / static_cast<long double>(denominator_.leadingBits());
        std::int64_t exponent = numerator_.bitLength() - denominator_.bitLength() + twos_;
        long double scaled = 0;
        if (ratio >= 1) {
            scaled = std::ldexp(ratio, 63);
            exponent -= 63;
        } else {
            scaled = std::ldexp(ratio, 64);
            exponent -= 64;
        }
        std::uint64_t significand =
            scaled >= 0x1p64L ? ~std::uint64_t{0} : static_cast<std::uint64_t>(scaled);
        if (exponent > kMaxExponent)
            return kLargest;
        if (exponent < kMinExponent) {
            const std::int64_t shift = kMinExponent - exponent;
            significand = shift >= 64 ? 0 : significand >> shift;
            exponent = kMinExponent;
        }
        return {significand, exponent};
    }

    // Sign of (this value - the midpoint between b and the next value up).
    int compareWithMidpointAbove(Binary b) const
    {
        // midpoint = (2 * significand + 1) * 2^(exponent - 1)
        BigUnsigned& midpoint = scratch_;
        midpoint = denominator_;
        midpoint.multiplyAdd(b.significand, 0);
        midpoint.shiftLeft(1);
        midpoint.add(denominator_);
        const std::int64_t shift = twos_ - (b.exponent - 1);
        if (shift >= 0)
            return compareShifted(numerator_, static_cast<std::uint64_t>(shift), midpoint);
        return -compareShifted(midpoint, static_cast<std::uint64_t>(-shift), numerator_);
    }

private:
    BigUnsigned numerator_;
    BigUnsigned denominator_;
    std::int64_t twos_;
    mutable BigUnsigned scratch_;  // reused, so the walk does not allocate at every step
};

Binary evenOf(Binary a, Binary b)
{
    return (a.significand % 2 == 0) ? a : b;
}

// Rounds to nearest, ties to even; empty on overflow.
std::optional<Binary> roundToExtended(const ExactQuotient& value)
{
    Binary b = value.estimate();
    for (;;) {
        const int c = value.compareWithMidpointAbove(b);
        if (c < 0)
            break;
        // On a tie above the largest value, the even neighbour is 2^16384: overflow too.
        if (isLargest(b))
            return std::nullopt;
        if (c == 0)
            return evenOf(b, nextUp(b));
        b = nextUp(b);
    }
    while (b.significand != 0) {
        const Binary below = nextDown(b);
        const int c = value.compareWithMidpointAbove(below);
        if (c > 0)
            break;
        if (c == 0)
            return evenOf(below, b);
        b = below;
    }
    return b;
}

// The exact path: digits * 10^scale, any digit count and scale the caller lets through.
std::optional<long double> convertExactly(const Significand& s, std::int64_t scale)
{
    BigUnsigned digits;
    std::uint64_t chunk = 0;
    std::uint64_t chunkFactor = 1;
    forEachDigit(s, [&](int digit) {
        chunk = chunk * 10 + static_cast<std::uint64_t>(digit);
        chunkFactor *= 10;
        if (chunkFactor == 10000000000000000000ULL) {
            digits.multiplyAdd(chunkFactor, chunk);
            chunk = 0;
            chunkFactor = 1;
        }
    });
    if (chunkFactor != 1)
        digits.multiplyAdd(chunkFactor, chunk);

    // 10^scale = 5^scale * 2^scale: the power of two goes into the binary exponent.
    BigUnsigned powerOfFive;
    powerOfFive.multiplyAdd(1, 1);
    if (scale >= 0)
        digits.multiplyPowerOfFive(scale);
    else
        powerOfFive.multiplyPowerOfFive(-scale);

    const std::optional<Binary> rounded =
        roundToExtended(ExactQuotient(std::move(digits), std::move(powerOfFive), scale));
    if (!rounded)
        return std::nullopt;
    return std::ldexp(static_cast<long double>(rounded->significand),
                      static_cast<int>(rounded->exponent));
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
    std::uint64_t word = 0;
    forEachDigit(s, [&](int digit) { word = word * 10 + static_cast<std::uint64_t>(digit); });
    for (; scale > kMaxExactPower; --scale)
        word *= 10;
    const long double value = static_cast<long double>(word);
    return scale >= 0 ? value * kPowersOfTen[scale] : value / kPowersOfTen[-scale];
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
            if (integerDigits == kBorderlineDigits && !convertExactly(s, s.trailingZeros))
                return std::nullopt;
            magnitude = convertQuickly(s);
            if (!magnitude)
                magnitude = convertExactly(s, s.scale);
            if (!magnitude)
                return std::nullopt;
        }
    }
    return number.negative ? -*magnitude : *magnitude;
}

}  // namespace calc

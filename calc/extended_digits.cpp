#include "calc/extended_digits.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace calc {

namespace {

using u128 = unsigned __int128;

// |value| = significand × 2^exponent, exactly.
struct BinaryValue {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

// Read straight from the 80-bit layout (64-bit significand with explicit integer bit, then
// sign and 15-bit biased exponent): no library call, no rounding, subnormals included.
BinaryValue decompose(long double value) noexcept
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    const int biased = signAndExponent & 0x7fff;
    // Subnormals (biased exponent 0) are scaled like the smallest normal exponent.
    const int exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
    return {(signAndExponent & 0x8000) != 0, significand, exponent};
}

// floor(x · log10 2) for |x| up to 20000, far beyond the extended range. The constant is
// log10 2 · 2^32 rounded down; its error stays below 1e-6 over that range, while x · log10 2
// never comes closer than 3e-5 to an integer there.
int floorLog10Pow2(int x) noexcept
{
    return static_cast<int>((static_cast<std::int64_t>(x) * 1292913986) >> 32);
}

constexpr std::array<u128, 39> kPowersOfTen = [] {
    std::array<u128, 39> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 10;
    return table;
}();

const std::uint64_t kTenTo17 = static_cast<std::uint64_t>(kPowersOfTen[17]);
const std::uint64_t kTenTo18 = static_cast<std::uint64_t>(kPowersOfTen[18]);

// ---------------------------------------------------------------------------------------------
// The fast path: 5^p for p up to 82 in three 64-bit limbs, so that significand × 5^p fits in
// 192 bits for every single-precision value and every long double from about 1e-37 upwards.

struct U192 {
    std::uint64_t limb[3];  // least significant first
};

constexpr int kMaxFastPower = 82;  // 5^82 < 2^191

constexpr std::array<U192, kMaxFastPower + 1> kPowersOfFive = [] {
    std::array<U192, kMaxFastPower + 1> table{};
    table[0] = {{1, 0, 0}};
    for (int i = 1; i <= kMaxFastPower; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 3; ++j) {
            const u128 t = static_cast<u128>(table[i - 1].limb[j]) * 5 + carry;
            table[i].limb[j] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    }
    return table;
}();

constexpr std::array<int, kMaxFastPower + 1> kPowerOfFiveBits = [] {
    std::array<int, kMaxFastPower + 1> bits{};
    for (int i = 0; i <= kMaxFastPower; ++i) {
        const U192& p = kPowersOfFive[i];
        const int top = p.limb[2] ? 2 : p.limb[1] ? 1 : 0;
        bits[i] = 64 * top + std::bit_width(p.limb[top]);
    }
    return bits;
}();

// value × 10^p split into its integer part and whether a fraction is left over.
struct Scaled {
    u128 integer;
    bool inexact;
};

// significand × 2^exponent × 10^p for p >= 0, when the product with 5^p fits in 192 bits.
bool scaleUpFast(std::uint64_t significand, int exponent, int p, Scaled& out) noexcept
{
    if (p > kMaxFastPower || std::bit_width(significand) + kPowerOfFiveBits[p] > 192)
        return false;
    const U192& five = kPowersOfFive[p];
    const u128 t0 = static_cast<u128>(significand) * five.limb[0];
    const u128 t1 = static_cast<u128>(significand) * five.limb[1] + (t0 >> 64);
    const u128 t2 = static_cast<u128>(significand) * five.limb[2] + (t1 >> 64);
    // Zero padding above lets the shift below read three limbs from any start.
    const std::uint64_t limbs[6] = {static_cast<std::uint64_t>(t0), static_cast<std::uint64_t>(t1),
                                    static_cast<std::uint64_t>(t2), 0, 0, 0};
    const int shift = exponent + p;
    if (shift >= 0) {
        // An integer already; the scaling keeps it below 10^21, so two limbs hold it.
        out = {((static_cast<u128>(limbs[1]) << 64) | limbs[0]) << shift, false};
        return true;
    }
    const int right = -shift;
    const int whole = right / 64;
    const int bits = right % 64;
    bool inexact = false;
    for (int i = 0; i < whole; ++i)
        inexact |= limbs[i] != 0;
    u128 integer;
    if (bits == 0) {
        integer = (static_cast<u128>(limbs[whole + 1]) << 64) | limbs[whole];
    } else {
        inexact |= (limbs[whole] << (64 - bits)) != 0;
        const std::uint64_t low = (limbs[whole] >> bits) | (limbs[whole + 1] << (64 - bits));
        const std::uint64_t high = (limbs[whole + 1] >> bits) | (limbs[whole + 2] << (64 - bits));
        integer = (static_cast<u128>(high) << 64) | low;
    }
    out = {integer, inexact};
    return true;
}

// significand × 2^exponent / 10^q for q > 0, when significand × 2^exponent fits in 128 bits.
bool scaleDownFast(std::uint64_t significand, int exponent, int q, Scaled& out) noexcept
{
    u128 whole;
    bool inexact = false;
    if (exponent >= 0) {
        if (std::bit_width(significand) + exponent > 128)
            return false;
        whole = static_cast<u128>(significand) << exponent;
    } else {
        if (-exponent >= 64)
            return false;
        whole = significand >> -exponent;
        inexact = (significand << (64 + exponent)) != 0;
    }
    const u128 quotient = whole / kPowersOfTen[q];
    inexact |= whole - quotient * kPowersOfTen[q] != 0;
    out = {quotient, inexact};
    return true;
}

// ---------------------------------------------------------------------------------------------
// The exact fallback for the far ends of the extended range (and significands too wide for the
// fast path at small magnitudes): a fixed-size unsigned integer in 32-bit limbs. The largest
// intermediate is about 11,560 bits (the smallest subnormal times 5^4969).

class BigNumber {
public:
    explicit BigNumber(std::uint64_t value) noexcept
    {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
        size_ = limbs_[1] ? 2 : limbs_[0] ? 1 : 0;
    }

    void multiply(std::uint32_t factor) noexcept
    {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0 && size_ < kCapacity)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    // Returns the remainder. A divisor known at compile time lets the compiler divide by
    // multiplying, which is where the largest values spend most of their time.
    // Divisor: std::uint32_t, or std::integral_constant for a fixed one.
    template <typename Divisor>
    std::uint32_t divide(Divisor divisor) noexcept
    {
        std::uint64_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint64_t t = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(t / divisor);
            remainder = t % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void shiftLeft(int bits) noexcept
    {
        const int whole = bits / 32;
        const int rest = bits % 32;
        int newSize = size_ + whole + 1;
        if (newSize > kCapacity)
            newSize = kCapacity;
        for (int i = newSize - 1; i >= 0; --i) {
            const int from = i - whole;
            const std::uint32_t high = from >= 0 && from < size_ ? limbs_[from] : 0;
            const std::uint32_t low = from - 1 >= 0 && from - 1 < size_ ? limbs_[from - 1] : 0;
            limbs_[i] = rest == 0 ? high : (high << rest) | (low >> (32 - rest));
        }
        size_ = newSize;
        trim();
    }

    // Returns whether any of the bits shifted out was set.
    bool shiftRight(int bits) noexcept
    {
        const int whole = bits / 32;
        const int rest = bits % 32;
        if (whole >= size_) {
            const bool lost = size_ != 0;
            size_ = 0;
            return lost;
        }
        bool lost = false;
        for (int i = 0; i < whole; ++i)
            lost |= limbs_[i] != 0;
        if (rest != 0)
            lost |= (limbs_[whole] << (32 - rest)) != 0;
        const int newSize = size_ - whole;
        for (int i = 0; i < newSize; ++i) {
            const std::uint32_t low = limbs_[i + whole];
            const std::uint32_t high = i + whole + 1 < size_ ? limbs_[i + whole + 1] : 0;
            limbs_[i] = rest == 0 ? low : (low >> rest) | (high << (32 - rest));
        }
        size_ = newSize;
        trim();
        return lost;
    }

    // Only meaningful once the number has been scaled below 2^128.
    u128 low128() const noexcept
    {
        u128 result = 0;
        for (int i = (size_ < 4 ? size_ : 4) - 1; i >= 0; --i)
            result = (result << 32) | limbs_[i];
        return result;
    }

private:
    void trim() noexcept
    {
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
    }

    static constexpr int kCapacity = 376;  // 12,032 bits
    std::uint32_t limbs_[kCapacity];
    int size_;
};

constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of five below 2^32

std::uint32_t powerOfFive(int n) noexcept
{
    std::uint32_t result = 1;
    while (n-- > 0)
        result *= 5;
    return result;
}

Scaled scaleExact(std::uint64_t significand, int exponent, int p) noexcept
{
    BigNumber number(significand);
    bool inexact = false;
    if (p >= 0) {
        // × 10^p = × 5^p × 2^p
        int n = p;
        for (; n >= 13; n -= 13)
            number.multiply(kFiveTo13);
        number.multiply(powerOfFive(n));
        const int shift = exponent + p;
        if (shift >= 0)
            number.shiftLeft(shift);
        else
            inexact = number.shiftRight(-shift);
    } else {
        // ÷ 10^q = ÷ 2^q ÷ 5^q, each floor division remembering a non-zero remainder
        const int q = -p;
        const int shift = exponent - q;
        if (shift >= 0)
            number.shiftLeft(shift);
        else
            inexact = number.shiftRight(-shift);
        int n = q;
        for (; n >= 13; n -= 13)
            inexact |= number.divide(std::integral_constant<std::uint32_t, kFiveTo13>{}) != 0;
        inexact |= number.divide(powerOfFive(n)) != 0;
    }
    return {number.low128(), inexact};
}

// ---------------------------------------------------------------------------------------------

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void writeEighteenDigits(std::uint64_t value, char* out) noexcept
{
    for (int i = kSignificantDigits - 2; i >= 0; i -= 2) {
        const std::uint64_t pair = value % 100;
        value /= 100;
        out[i] = kDigitPairs[2 * pair];
        out[i + 1] = kDigitPairs[2 * pair + 1];
    }
}

}  // namespace

SignificantDigits significantDigits(long double value) noexcept
{
    const BinaryValue binary = decompose(value);
    SignificantDigits result{};
    result.negative = binary.negative;
    if (binary.significand == 0) {
        result.zero = true;
        std::memset(result.digits, '0', sizeof result.digits);
        return result;
    }

    const int trailingZeros = std::countr_zero(binary.significand);
    const std::uint64_t significand = binary.significand >> trailingZeros;
    const int exponent = binary.exponent + trailingZeros;

    // With |value| in [10^d, 10^(d+1)) scaling by 10^p, p = 18 - d, leaves an integer part of
    // exactly 19 digits, one more than is kept, and the fraction shows whether a tie is real.
    const int decimalExponent = floorLog10Pow2(std::bit_width(significand) - 1 + exponent);
    const int p = 18 - decimalExponent;

    Scaled scaled;
    const bool fast = p >= 0 ? scaleUpFast(significand, exponent, p, scaled)
                             : scaleDownFast(significand, exponent, -p, scaled);
    if (!fast)
        scaled = scaleExact(significand, exponent, p);

    // The estimate of d may be one too low, so the integer part has 19 or 20 digits.
    int digitCount = 19;
    while (digitCount < 39 && scaled.integer >= kPowersOfTen[digitCount])
        ++digitCount;

    const int dropped = digitCount - kSignificantDigits;
    std::uint64_t kept;
    u128 remainder;
    u128 divisor = kPowersOfTen[dropped];
    if (scaled.integer >> 64 == 0) {
        const auto integer = static_cast<std::uint64_t>(scaled.integer);
        const auto smallDivisor = static_cast<std::uint64_t>(divisor);
        kept = integer / smallDivisor;
        remainder = integer - kept * smallDivisor;
    } else {
        kept = static_cast<std::uint64_t>(scaled.integer / divisor);
        remainder = scaled.integer - static_cast<u128>(kept) * divisor;
    }
    const u128 half = divisor / 2;
    if (remainder > half || (remainder == half && (scaled.inexact || (kept & 1) != 0)))
        ++kept;
    if (kept == kTenTo18) {
        kept = kTenTo17;
        ++digitCount;
    }

    writeEighteenDigits(kept, result.digits);
    result.exponent = digitCount - p;
    return result;
}

}  // namespace calc

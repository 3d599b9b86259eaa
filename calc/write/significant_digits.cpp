// SPDX-License-Identifier: MIT
#include "calc/write/significant_digits.h"

#include "calc/numeric/big_unsigned.h"
#include "calc/numeric/powers_of_ten.h"
#include "calc/numeric/uint128.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace calc {

namespace {

// floor(x · log10 2) for |x| up to 20000, far beyond the extended range. The constant is
// log10 2 · 2^32 rounded down; its error stays below 1e-6 over that range, while x · log10 2
// never comes closer than 3e-5 to an integer there.
int floorLog10Pow2(int x) noexcept
{
    return static_cast<int>((static_cast<std::int64_t>(x) * 1292913986) >> 32);
}

constexpr std::uint64_t kTenTo17 = static_cast<std::uint64_t>(kExactPowersOfTen[17]);
constexpr std::uint64_t kTenTo18 = static_cast<std::uint64_t>(kExactPowersOfTen[18]);

// ---------------------------------------------------------------------------------------------
// The fast path: 5^p for p up to 82 in three 64-bit limbs, so that significand × 5^p fits in
// 192 bits for every single-precision value and every extended value from about 1e-37 upwards.

struct U192 {
    std::uint64_t limb[3];  // least significant first
};

constexpr int kMaxFastPower = 82;  // 5^82 < 2^191

constexpr std::array<U192, kMaxFastPower + 1> kPowersOfFiveIn192Bits = [] {
    std::array<U192, kMaxFastPower + 1> table{};
    table[0] = {{1, 0, 0}};
    for (int i = 1; i <= kMaxFastPower; ++i) {
        UInt128 carry = 0;
        for (int j = 0; j < 3; ++j) {
            const UInt128 t = static_cast<UInt128>(table[i - 1].limb[j]) * 5 + carry;
            table[i].limb[j] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    }
    return table;
}();

constexpr std::array<int, kMaxFastPower + 1> kPowersOfFiveBitWidths = [] {
    std::array<int, kMaxFastPower + 1> bits{};
    for (int i = 0; i <= kMaxFastPower; ++i) {
        const U192& p = kPowersOfFiveIn192Bits[i];
        const int top = p.limb[2] ? 2 : p.limb[1] ? 1 : 0;
        bits[i] = 64 * top + std::bit_width(p.limb[top]);
    }
    return bits;
}();

// value × 10^p split into its integer part and whether a fraction is left over.
struct Scaled {
    UInt128 integer;
    bool inexact;
};

// significand × 2^exponent × 10^p for p >= 0, when the product with 5^p fits in 192 bits.
bool scaleUpFast(std::uint64_t significand, int exponent, int p, Scaled& out) noexcept
{
    if (p > kMaxFastPower || std::bit_width(significand) + kPowersOfFiveBitWidths[p] > 192)
        return false;
    const U192& five = kPowersOfFiveIn192Bits[p];
    const UInt128 t0 = static_cast<UInt128>(significand) * five.limb[0];
    const UInt128 t1 = static_cast<UInt128>(significand) * five.limb[1] + (t0 >> 64);
    const UInt128 t2 = static_cast<UInt128>(significand) * five.limb[2] + (t1 >> 64);
    // Zero padding above lets the shift below read three limbs from any start.
    const std::uint64_t limbs[6] = {static_cast<std::uint64_t>(t0), static_cast<std::uint64_t>(t1),
                                    static_cast<std::uint64_t>(t2), 0, 0, 0};
    const int shift = exponent + p;
    if (shift >= 0) {
        // An integer already; the scaling keeps it below 10^21, so two limbs hold it.
        out = {((static_cast<UInt128>(limbs[1]) << 64) | limbs[0]) << shift, false};
        return true;
    }
    const int right = -shift;
    const int whole = right / 64;
    const int bits = right % 64;
    bool inexact = false;
    for (int i = 0; i < whole; ++i)
        inexact |= limbs[i] != 0;
    UInt128 integer;
    if (bits == 0) {
        integer = (static_cast<UInt128>(limbs[whole + 1]) << 64) | limbs[whole];
    } else {
        inexact |= (limbs[whole] << (64 - bits)) != 0;
        const std::uint64_t low = (limbs[whole] >> bits) | (limbs[whole + 1] << (64 - bits));
        const std::uint64_t high = (limbs[whole + 1] >> bits) | (limbs[whole + 2] << (64 - bits));
        integer = (static_cast<UInt128>(high) << 64) | low;
    }
    out = {integer, inexact};
    return true;
}

// significand × 2^exponent / 10^q for q > 0, when significand × 2^exponent fits in 128 bits.
bool scaleDownFast(std::uint64_t significand, int exponent, int q, Scaled& out) noexcept
{
    UInt128 whole;
    bool inexact = false;
    if (exponent >= 0) {
        if (std::bit_width(significand) + exponent > 128)
            return false;
        whole = static_cast<UInt128>(significand) << exponent;
    } else {
        if (-exponent >= 64)
            return false;
        whole = significand >> -exponent;
        inexact = (significand << (64 + exponent)) != 0;
    }
    const UInt128 quotient = whole / kExactPowersOfTen[q];
    inexact |= whole - quotient * kExactPowersOfTen[q] != 0;
    out = {quotient, inexact};
    return true;
}

// ---------------------------------------------------------------------------------------------
// The exact fallback for the far ends of the extended range (and significands too wide for the
// fast path at small magnitudes). The largest intermediate is about 11,600 bits (the smallest
// subnormal times 5^4969).

// Divisors below 2^32, as BigUnsigned::divide takes them; 5^13 is the largest power of five.
constexpr int kFivesPerDivision = 13;
constexpr std::uint32_t kFiveTo13 = static_cast<std::uint32_t>(kPowersOfFive[kFivesPerDivision]);

Scaled scaleExact(std::uint64_t significand, int exponent, int p) noexcept
{
    BigUnsigned number(significand);
    bool inexact = false;
    if (p >= 0) {
        // × 10^p = × 5^p × 2^p
        number.multiplyPowerOfFive(p);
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
        for (; n >= kFivesPerDivision; n -= kFivesPerDivision)
            inexact |= number.divide(std::integral_constant<std::uint32_t, kFiveTo13>{}) != 0;
        inexact |= number.divide(static_cast<std::uint32_t>(kPowersOfFive[static_cast<std::size_t>(n)])) != 0;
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

SignificantDigits significantDigits(const Extended& binary) noexcept
{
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
    while (digitCount < 39 && scaled.integer >= kExactPowersOfTen[digitCount])
        ++digitCount;

    const int dropped = digitCount - kSignificantDigits;
    std::uint64_t kept;
    UInt128 remainder;
    UInt128 divisor = kExactPowersOfTen[dropped];
    if (scaled.integer >> 64 == 0) {
        const auto integer = static_cast<std::uint64_t>(scaled.integer);
        const auto smallDivisor = static_cast<std::uint64_t>(divisor);
        kept = integer / smallDivisor;
        remainder = integer - kept * smallDivisor;
    } else {
        kept = static_cast<std::uint64_t>(scaled.integer / divisor);
        remainder = scaled.integer - static_cast<UInt128>(kept) * divisor;
    }
    const UInt128 half = divisor / 2;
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

// SPDX-License-Identifier: MIT
#include "calc/write/write_pattern.h"

#include "calc/numeric/uint128.h"
#include "calc/write/significant_digits.h"
#include "calc/operands.h"
#include "exact_reference.h"
#include "separator_test_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

using u128 = calc::UInt128;
using calc::fromSingle;
using reference::extended;

using WritePatternTest = SeparatorTest;

INSTANTIATE_TEST_SUITE_P(Separators, WritePatternTest, ::testing::Values(',', '.'));

const float kLargestBelow1e18 = 999999984306749440.0f;
const float kSmallestAbove1e18 = std::nextafter(kLargestBelow1e18, FLT_MAX);

TEST_P(WritePatternTest, Examples)
{
    const struct {
        calc::Extended value;
        const char* expected;
    } cases[] = {
        {extended("0"), "0,00"},
        {extended("-0"), "0,00"},
        {extended("1.5"), "1,50"},
        {extended("-2.5"), "-2,50"},
        {extended("0.125"), "0,13"},  // ties go away from zero
        {extended("-0.125"), "-0,13"},
        {extended("0.375"), "0,38"},
        {extended("0.625"), "0,63"},
        {extended("0.875"), "0,88"},
        {fromSingle(99.995f), "100,00"},  // 99.99500274658203: the carry runs into a new digit
        {fromSingle(1.005f), "1,00"},     // 1.0049999952316284
        {fromSingle(2.675f), "2,67"},     // 2.674999952316284
        // Nearest extended values: within 5e-18 of the tie, so the 18-digit rounding makes it one.
        {extended("1.005"), "1,01"},
        {extended("2.675"), "2,68"},
        {extended("-0.004"), "0,00"},  // rounds to zero: no sign
        {extended("-0.006"), "-0,01"},
        {extended("0.995"), "1,00"},
        {extended("1e7"), "10000000,00"},
        {fromSingle(-16777216.0f), "-16777216,00"},
        {fromSingle(kLargestBelow1e18), "999999984306749440,00"},
        {fromSingle(kSmallestAbove1e18), "1,00000005302623E18"},
        {fromSingle(1e30f), "1,00000001504747E30"},
        {fromSingle(FLT_MAX), "3,40282346638529E38"},
        {fromSingle(-FLT_MAX), "-3,40282346638529E38"},
        {fromSingle(FLT_TRUE_MIN), "0,00"},
        {fromSingle(-FLT_TRUE_MIN), "0,00"},
        // From 10^16 on the 18 digits do not reach the hundredths: written as zeros.
        {extended("100000000000000000.75"), "100000000000000001,00"},
        {extended("999999999999999999.25"), "999999999999999999,00"},
        {extended("999999999999999999.5"), "1E18"},  // the tie rounds to even, which is 10^18
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::writePattern(c.value, format()), localized(c.expected)) << c.expected;
}

// ---------------------------------------------------------------------------------------------
// An independent exact computation for single-precision values, straight from the binary
// expansion: below 10^18, the value rounded to two decimals with ties away from zero; from
// 10^18 on (integers then), 18 significant digits with ties to even, 15 by the 16th digit, in
// exponent notation.

struct Binary {
    bool negative;
    std::uint32_t significand;
    int exponent;  // |value| = significand × 2^exponent
};

Binary decomposeSingle(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int field = static_cast<int>((bits >> 23) & 0xff);
    const std::uint32_t fraction = bits & 0x7fffff;
    if (field == 0)
        return {(bits >> 31) != 0, fraction, -149};
    return {(bits >> 31) != 0, fraction | 0x800000u, field - 150};
}

std::string decimal(u128 n)
{
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n != 0);
    return text;
}

std::string expectedBelow1e18(const Binary& b, char separator)
{
    u128 hundredths;
    if (b.exponent >= 0) {
        hundredths = (static_cast<u128>(b.significand) << b.exponent) * 100;
    } else {
        const int k = -b.exponent;
        const u128 scaled = static_cast<u128>(b.significand) * 100;  // below 2^31
        if (k >= 64) {
            hundredths = 0;  // below 2^-33: far from half a hundredth
        } else {
            const u128 whole = scaled >> k;
            const u128 rest = scaled - (whole << k);
            hundredths = whole + (2 * rest >= (static_cast<u128>(1) << k) ? 1 : 0);
        }
    }
    std::string text = b.negative && hundredths != 0 ? "-" : "";
    text += decimal(hundredths / 100);
    text += separator;
    const int cents = static_cast<int>(hundredths % 100);
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

// Rounds a digit string up by one unit in its last place; returns whether it overflowed.
bool incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

std::string expectedFrom1e18(const Binary& b, char separator)
{
    const std::string exact = decimal(static_cast<u128>(b.significand) << b.exponent);
    int exponent = static_cast<int>(exact.size()) - 1;  // of the first digit
    std::string digits = exact.substr(0, 18);
    const std::string tail = exact.substr(18);
    const std::string half = "5" + std::string(tail.size() - 1, '0');
    if (tail > half || (tail == half && (digits.back() - '0') % 2 == 1)) {
        if (incrementDigits(digits))
            ++exponent;
    }
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up && incrementDigits(digits)) {
        ++exponent;
        digits.pop_back();
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = b.negative ? "-" : "";
    text += digits[0];
    if (digits.size() > 1)
        text += separator + digits.substr(1);
    return text + "E" + std::to_string(exponent);
}

std::string expectedPattern(float value, char separator)
{
    const Binary b = decomposeSingle(value);
    return std::fabs(static_cast<double>(value)) >= 1e18 ? expectedFrom1e18(b, separator)
                                     : expectedBelow1e18(b, separator);
}

void checkAgainstExact(float value, calc::NumberFormat format)
{
    ASSERT_EQ(calc::writePattern(fromSingle(value), format), expectedPattern(value, format.decimalSeparator))
        << std::hexfloat << value;
}

TEST_P(WritePatternTest, RandomSinglesMatchTheExactValue)
{
    std::mt19937 random(42);
    for (int i = 0; i < 100000; ++i) {
        std::uint32_t bits = random();
        if ((bits & 0x7f800000) == 0x7f800000)
            continue;  // NaN, infinity
        float value;
        std::memcpy(&value, &bits, sizeof value);
        checkAgainstExact(value, format());
    }
    // Magnitudes where the hundredths are actually visible.
    std::uniform_real_distribution<float> moderate(-1e6f, 1e6f);
    for (int i = 0; i < 50000; ++i)
        checkAgainstExact(moderate(random), format());
}

// Odd multiples of 1/8 are the only ties; their neighbours must go the other way.
TEST_P(WritePatternTest, NeighbourhoodsOfTies)
{
    std::mt19937 random(8);
    for (int i = 0; i < 10000; ++i) {
        // Odd and below 2^24, so that eighths / 8 is exact in single precision.
        const std::int32_t eighths = static_cast<std::int32_t>(random() % (1u << 23)) * 2 + 1;
        const float tie = static_cast<float>(eighths) / 8;
        float value = std::nextafter(std::nextafter(tie, 0.0f), 0.0f);
        for (int step = 0; step < 5; ++step) {
            checkAgainstExact(value, format());
            checkAgainstExact(-value, format());
            value = std::nextafter(value, FLT_MAX);
        }
    }
}

TEST_P(WritePatternTest, NeighbourhoodOf1e18)
{
    float value = kLargestBelow1e18;
    for (int step = 0; step < 50; ++step)
        value = std::nextafter(value, 0.0f);
    for (int step = 0; step < 100; ++step) {
        checkAgainstExact(value, format());
        checkAgainstExact(-value, format());
        value = std::nextafter(value, FLT_MAX);
    }
}

// Results below 10^12 are written straight from the binary value, the rest from their 18
// significant digits; both must agree wherever the first applies, with full 64-bit
// significands too, and right at its borders: 10^12, thousandths just below the next one
// (where the 18-digit rounding may carry), tiny magnitudes.
TEST_P(WritePatternTest, UsualValuesAgreeWithTheWayOfTheDigits)
{
    const auto check = [&](const calc::Extended& value) {
        ASSERT_EQ(calc::writePattern(value, format()),
                  calc::writePatternFromDigits(calc::significantDigits(value), format()))
            << ::testing::PrintToString(value);
    };
    std::mt19937_64 random(1000);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t significand = random() | calc::kTopBit;
        // 2^-130 to 2^41: from far below a thousandth to beyond 10^12.
        const int exponent = static_cast<int>(random() % 172) - 130 - 63;
        check({(random() & 1) != 0, exponent, significand});
    }
    // Thousandths with any fraction, half of them .9997 and more: up to the next thousandth.
    for (int i = 0; i < 50000; ++i) {
        // Up to 10^13, beyond the border of the way from the binary value.
        const std::uint64_t thousandths = random() % 10'000'000'000'000'000;
        const int shift = 56 + static_cast<int>(random() % 17);
        const calc::UInt128 next = static_cast<calc::UInt128>(thousandths + 1) << shift;
        const std::uint64_t gap = random() % (i % 2 == 0 ? 4096 : std::uint64_t{1} << 24);
        const calc::UInt128 below = next - (static_cast<calc::UInt128>(gap + 1) << (shift - 24));
        // below / 1000 × 2^-shift, rounded down to 64 bits of significand.
        calc::UInt128 scaled = below / 1000;
        int exponent = -shift;
        while (scaled >> 64 != 0) {
            scaled >>= 1;
            ++exponent;
        }
        const auto significand = static_cast<std::uint64_t>(scaled);
        if (significand == 0)
            continue;
        const int zeros = std::countl_zero(significand);
        check({false, exponent - zeros, significand << zeros});
    }
    check(extended("999999999999.9995"));
    check(extended("999999999999.999"));
    check(extended("1000000000000"));
    check(extended("0.0005"));
    check(extended("0.000499999999999999999"));
    check(extended("0.0049999999999999999"));
    check(extended("-0.0049999999999999999"));
}

}  // namespace

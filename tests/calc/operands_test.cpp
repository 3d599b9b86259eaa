// SPDX-License-Identifier: MIT
// From the extended format to the operands and back: rounding to single precision with its
// overflow boundary, the integer operand's truncation and -2^63 rule, and the exact widenings.
#include "calc/operands.h"

#include "exact_reference.h"
#include "long_double_oracle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

using calc::Extended;
using reference::extended;

// 2^128 − 2^103 = (2^25 − 1) × 2^103: the midpoint between the largest single and 2^128.
const Extended kOverflowBoundary{false, 103 - 39, ((std::uint64_t{1} << 25) - 1) << 39};

// Steps down by one unit in the last place of the 64-bit significand and keeps the top bit set. A
// significand of exactly kTopBit is the lowest at its exponent, so the next value down is all ones
// one exponent lower: {false, -213, kTopBit}, which is 2^-150, becomes {false, -214, all ones},
// 2^-150 - 2^-214. kOverflowBoundary just loses 2^64.
Extended nextDown(Extended value)
{
    if (value.significand == calc::kTopBit) {
        value.significand = ~std::uint64_t{0};
        --value.exponent;
    } else {
        --value.significand;
    }
    return value;
}

// Compares floats by their bits, so 0.0f and -0.0f, which == treats as equal, count as different
// results.
std::uint32_t bitsOf(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

TEST(OperandsTest, RoundsToSinglePrecision)
{
    const float largest = FLT_MAX;
    const float tiny = FLT_TRUE_MIN;
    // The hand-built values read as significand × 2^exponent. {false, -150 - 63, kTopBit} is 2^63
    // × 2^-213 = 2^-150, exactly half of FLT_TRUE_MIN (2^-149), so the tie goes to the even
    // neighbour 0. With 0xC000000000000000 at 2^-212 it is 1.5 × 2^-149, and the tie goes up to 2
    // × 2^-149.
    const struct {
        const char* what;
        Extended value;
        std::optional<float> expected;  // empty: overflow
    } cases[] = {
        {"0", extended("0"), 0.0f},
        {"-0", extended("-0"), -0.0f},
        {"0.1", extended("0.1"), 0.1f},
        {"-2.5", extended("-2.5"), -2.5f},
        {"2^24 + 1, a tie: to even", extended("16777217"), 16777216.0f},
        {"2^24 + 3, a tie: to even", extended("16777219"), 16777220.0f},
        {"just above the tie", extended("16777217.000001"), 16777218.0f},
        {"the largest single", extended("3.4028234663852886e38"), largest},
        {"just below the boundary", nextDown(kOverflowBoundary), largest},
        {"the boundary itself", kOverflowBoundary, std::nullopt},
        {"minus the boundary", calc::negated(kOverflowBoundary), std::nullopt},
        {"1e39", extended("1e39"), std::nullopt},
        {"the largest extended", calc::kLargestExtended, std::nullopt},
        {"the smallest subnormal single", extended("1.40129846432481707e-45"), tiny},
        {"half of it (2^-150), a tie: to zero", {false, -150 - 63, calc::kTopBit}, 0.0f},
        {"just above half of it", {false, -150 - 63, calc::kTopBit | 1}, tiny},
        {"just below half of it", nextDown({false, -150 - 63, calc::kTopBit}), 0.0f},
        {"one and a half of it, a tie: to two", {false, -149 - 63, 0xC000000000000000ULL}, 2 * tiny},
        {"a negative value below half of it", extended("-1e-50"), -0.0f},
        {"the largest subnormal plus half an ulp (2^-126 - 2^-150), a tie: to the smallest normal",
         {false, -150 - 40, ((std::uint64_t{1} << 24) - 1) << 40}, FLT_MIN},
        {"the smallest extended subnormal", calc::kSmallestSubnormal, 0.0f},
        {"the smallest normal extended", calc::kSmallestNormal, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<float> single = calc::toSingle(c.value);
        // Asserted rather than expected, so an overflow where a value was due ends the case before
        // the empty optional is dereferenced below.
        ASSERT_EQ(single.has_value(), c.expected.has_value());
        if (c.expected) {
            // The -0 and -1e-50 cases hold only if the sign of a zero result survives, which
            // comparing bits checks.
            EXPECT_EQ(bitsOf(*single), bitsOf(*c.expected)) << *single << " instead of " << *c.expected;
        }
    }
}

TEST(OperandsTest, TruncatesToTheIntegerOperand)
{
    // The expected values follow a rule. Truncate toward zero to a 64-bit integer, take anything
    // outside that range as -2^63, then read the low 32 bits as signed. So 3e9 gives 3000000000 -
    // 2^32 = -1294967296, and -9223372036854775807.5 truncates to -(2^63 - 1), whose low 32 bits
    // are 1.
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"0", 0}, {"-0", 0}, {"0.9", 0}, {"-0.9", 0}, {"3.9", 3}, {"-3.9", -3},
        {"2147483647", 2147483647}, {"2147483648", -2147483647 - 1},  // 2^31
        {"4294967297", 1},                                             // 2^32 + 1
        {"-2147483649", 2147483647},                                   // -2^31 - 1
        {"3e9", -1294967296},                                          // 3·10^9 − 2^32
        {"4611686018427387909", 5},                                    // 2^62 + 5
        {"9223372036854774784", -1024},                                // 2^63 − 1024, in range
        {"9223372036854775808", 0},                                    // 2^63: −2^63
        {"-9223372036854775808", 0},                                   // −2^63 itself
        {"-9223372036854775807.5", 1},                                 // in range: −(2^63 − 1)
        {"1e19", 0}, {"-1e19", 0}, {"1e300", 0}, {"-1e4932", 0},
        {"1e-4940", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::toIntOperand(extended(c.text)), c.expected) << c.text;
    // kLargestExtended, about 1.19e4932, is far beyond 2^63, so it takes the -2^63 rule and yields
    // 0.
    EXPECT_EQ(calc::toIntOperand(calc::kLargestExtended), 0);
}

TEST(OperandsTest, WideningIsExact)
{
    EXPECT_EQ(calc::fromSingle(1.5f), extended("1.5"));
    EXPECT_EQ(calc::fromSingle(-0.0f), extended("-0"));
    // Widening adds no rounding: the result is the single's exact binary value, which for 0.1f is
    // 0.100000001490116119384765625, not 0.1.
    EXPECT_EQ(calc::fromSingle(0.1f), extended("0.100000001490116119384765625"));
    EXPECT_EQ(calc::fromSingle(FLT_MAX), extended("340282346638528859811704183484516925440"));
    // FLT_TRUE_MIN, 2^-149, is subnormal as a single but comes out with the top bit set, as
    // kTopBit × 2^-212.
    EXPECT_EQ(calc::fromSingle(FLT_TRUE_MIN), (Extended{false, -149 - 63, calc::kTopBit}));
    EXPECT_EQ(calc::fromInteger(0), extended("0"));
    EXPECT_EQ(calc::fromInteger(-7), extended("-7"));
    // Both ends of the 64-bit range fit the 64-bit significand, so they convert without rounding.
    EXPECT_EQ(calc::fromInteger(INT64_MIN), extended("-9223372036854775808"));
    EXPECT_EQ(calc::fromInteger(INT64_MAX), extended("9223372036854775807"));

    // Every single comes back unchanged from the extended format.
    std::mt19937 random(17);
    // Random bit patterns reach every sign, exponent field and fraction a single can have,
    // subnormals included; the fixed seed makes each run the same.
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(random());
        // 0x7F800000 masks the eight exponent bits; all of them set marks NaN or infinity.
        if ((bits & 0x7F800000u) == 0x7F800000u)
            continue;  // NaN and infinities never reach the operands
        const float single = std::bit_cast<float>(bits);
        const std::optional<float> back = calc::toSingle(calc::fromSingle(single));
        // No finite single reaches the overflow boundary 2^128 - 2^103, so toSingle must give a
        // value for each one.
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(bitsOf(*back), bits);
    }
}

#if RECHNER_LONG_DOUBLE_ORACLE
// The x87 itself rounds and truncates the same way, on random values across the range.
TEST(OperandsTest, AgreesWithTheX87)
{
    std::mt19937_64 random(23);
    for (int i = 0; i < 200000; ++i) {
        // With the significand in [2^63, 2^64), exponents -250 to 149 give magnitudes from about
        // 2^-187 to 2^213. That spans underflow to zero, the single subnormals and overflow. Every
        // 50th case moves up by 16000, toward the top of the extended range.
        const int exponent = static_cast<int>(random() % 400) - 250 + (i % 50 == 0 ? 16000 : 0);
        const Extended value{(random() & 1) != 0, exponent, random() | calc::kTopBit};
        const long double x = oracle::toLongDouble(value);
        const std::optional<float> single = calc::toSingle(value);
        // The same threshold as kOverflowBoundary: magnitudes at or above the midpoint between
        // FLT_MAX and 2^128 overflow.
        const bool overflow = std::fabs(x) >= 0x1p128L - 0x1p103L;
        ASSERT_EQ(single.has_value(), !overflow) << static_cast<double>(x);
        if (single) {
            ASSERT_EQ(bitsOf(*single), bitsOf(static_cast<float>(x))) << static_cast<double>(x);
        }
        const long double truncated = std::trunc(x);
        // Models toIntOperand: truncate, map anything outside (-2^63, 2^63) to INT64_MIN, then
        // keep the low 32 bits. The cast through uint32_t does that reduction modulo 2^32.
        const std::int64_t wide = truncated > -0x1p63L && truncated < 0x1p63L
                                      ? static_cast<std::int64_t>(truncated)
                                      : INT64_MIN;
        ASSERT_EQ(calc::toIntOperand(value), static_cast<std::int32_t>(static_cast<std::uint32_t>(wide)))
            << static_cast<double>(x);
    }
}
#endif

// The 80-bit layout as the x87 stores it.
TEST(ExtendedFormatTest, ComposesAndDecomposesTheLayout)
{
    const struct {
        Extended value;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
    } cases[] = {
        {extended("1"), 0x3FFF, 0x8000000000000000ULL},
        {extended("-2"), 0xC000, 0x8000000000000000ULL},
        {extended("0"), 0x0000, 0},
        {extended("-0"), 0x8000, 0},
        {calc::kLargestExtended, 0x7FFE, ~std::uint64_t{0}},
        {calc::kSmallestNormal, 0x0001, 0x8000000000000000ULL},
        {calc::kSmallestSubnormal, 0x0000, 1},
        {extended("0.1"), 0x3FFB, 0xCCCCCCCCCCCCCCCDULL},
    };
    // signAndExponent holds the sign in its top bit and the exponent biased by 16383. The
    // significand carries an explicit integer bit, so the field is the Extended exponent + 63 +
    // 16383. For 1, {false, -63, kTopBit}, that is 0x3FFF; 0.1 at exponent -67 gives 0x3FFB. Zero
    // and the subnormals have field 0.
    for (const auto& c : cases) {
        const calc::ExtendedBits bits = calc::compose(c.value);
        EXPECT_EQ(bits.signAndExponent, c.signAndExponent) << testing::PrintToString(c.value);
        EXPECT_EQ(bits.significand, c.significand) << testing::PrintToString(c.value);
        // Decomposing the composed bits must give back the same value, the sign of a zero
        // included.
        EXPECT_EQ(calc::decompose(bits), c.value);
    }
}

}  // namespace

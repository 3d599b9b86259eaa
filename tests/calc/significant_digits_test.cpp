// SPDX-License-Identifier: MIT
// The 18-digit stage of both writers against an independent correctly rounded formatter: glibc's
// printf where long double is the extended format, and always the exact reference.
#include "calc/write/significant_digits.h"

#include "calc/operands.h"
#include "exact_reference.h"
#include "long_double_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

using calc::Extended;
using reference::extended;

std::string fromStage(const Extended& value)
{
    const calc::SignificantDigits sd = calc::significantDigits(value);
    std::string result;
    if (sd.negative)
        result += '-';
    result.append(sd.digits, calc::kSignificantDigits);
    return result + "e" + std::to_string(sd.exponent);
}

// What an independent formatter gives, in the stage's notation.
std::string independentDigits(const Extended& value)
{
#if RECHNER_LONG_DOUBLE_ORACLE
    return oracle::printfDigits(value);
#else
    return reference::eighteenDigits(value);
#endif
}

Extended fromBits(std::uint64_t significand, unsigned signAndExponent)
{
    return calc::decompose({significand, static_cast<std::uint16_t>(signAndExponent)});
}

TEST(SignificantDigitsTest, Zeros)
{
    for (const Extended zero : {extended("0"), extended("-0")}) {
        const calc::SignificantDigits sd = calc::significantDigits(zero);
        EXPECT_TRUE(sd.zero);
        EXPECT_EQ(sd.negative, zero.negative);
        EXPECT_EQ(std::string(sd.digits, calc::kSignificantDigits), std::string(18, '0'));
    }
}

TEST(SignificantDigitsTest, ExtremesAndKnownValues)
{
    const struct {
        Extended value;
        const char* expected;
    } cases[] = {
        {extended("1"), "100000000000000000e1"},
        {extended("-7"), "-700000000000000000e1"},
        {calc::fromSingle(0.1f), "100000001490116119e0"},
        {calc::kLargestExtended, "118973149535723177e4933"},
        {calc::kSmallestNormal, "336210314311209351e-4931"},
        {calc::kSmallestSubnormal, "364519953188247460e-4950"},
        {calc::fromSingle(FLT_TRUE_MIN), "140129846432481707e-44"},
        // 19-digit integers ending in 5 are exact: ties, resolved to the even neighbour.
        {extended("1234567890123456785"), "123456789012345678e19"},
        {extended("1234567890123456775"), "123456789012345678e19"},
        // Just beyond the tie the remainder decides, however far down it is.
        {extended("1234567890123456785.25"), "123456789012345679e19"},
        {extended("999999999999999999.5"), "100000000000000000e19"},  // the carry adds a digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromStage(c.value), c.expected) << testing::PrintToString(c.value);
        EXPECT_EQ(independentDigits(c.value), c.expected) << "the table itself is wrong";
    }
}

// Random bit patterns cover every exponent, subnormals included; most of them take the exact
// big-integer path, the rest the 192-bit one.
TEST(SignificantDigitsTest, MatchesAnIndependentFormatterAcrossTheWholeRange)
{
    std::mt19937_64 random(20240501);
    for (int i = 0; i < randomCases(5000, 150); ++i) {
        std::uint64_t significand = random();
        const unsigned sign = (random() & 1) << 15;
        const unsigned exponent = static_cast<unsigned>(random() % 0x7fff);  // 0x7fff is NaN/INF
        if (exponent == 0)
            significand &= ~(std::uint64_t{1} << 63);  // a true subnormal
        else
            significand |= std::uint64_t{1} << 63;
        if (significand == 0)
            continue;
        const Extended value = fromBits(significand, sign | exponent);
        ASSERT_EQ(fromStage(value), independentDigits(value)) << std::hex << significand << " " << exponent;
    }
}

// Values that the program passes (single precision, 32-bit integers) and extended values in the
// fast path's range, some with few significant bits so that ties and short expansions occur.
TEST(SignificantDigitsTest, MatchesAnIndependentFormatterOnTheFastPath)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> binaryExponent(-140, 140);
    for (int i = 0; i < randomCases(30000, 2000); ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        if ((bits & 0x7f800000) == 0x7f800000)
            bits &= ~0x00800000u;
        float single;
        std::memcpy(&single, &bits, sizeof single);
        const Extended fromSingle = calc::fromSingle(single);
        if (!calc::isZero(fromSingle)) {
            ASSERT_EQ(fromStage(fromSingle), independentDigits(fromSingle)) << single;
        }

        const auto integer = static_cast<std::int32_t>(random());
        const Extended fromInteger = calc::fromInteger(integer);
        if (integer != 0) {
            ASSERT_EQ(fromStage(fromInteger), independentDigits(fromInteger)) << integer;
        }

        const std::uint64_t significand = std::max<std::uint64_t>(random() >> (random() % 64), 1);
        const int zeros = std::countl_zero(significand);
        const Extended wide{false, binaryExponent(random) - zeros, significand << zeros};
        ASSERT_EQ(fromStage(wide), independentDigits(wide)) << std::hex << significand;

        // An exact 19-digit tie: the last digit 5, the value below 2^64.
        const std::uint64_t tie = (1000000000000000000u + random() % 800000000000000000u) / 10 * 10 + 5;
        const Extended tieValue = calc::fromInteger(static_cast<std::int64_t>(tie));
        ASSERT_EQ(fromStage(tieValue), independentDigits(tieValue)) << tie;
    }
}

}  // namespace

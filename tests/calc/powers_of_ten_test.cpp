// SPDX-License-Identifier: MIT
// The tables of powers of ten, entry by entry, against powers computed here with the exact
// reference's big integers.
#include "calc/numeric/powers_of_ten.h"

#include "exact_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using calc::UInt128;
using reference::Big;

// 10^k rounded to nearest with 128 significant bits.
reference::RoundedQuotient powerOfTen(std::int64_t k)
{
    Big power(1);
    power.power(10, k < 0 ? -k : k);
    return k >= 0 ? reference::roundQuotient(power, Big(1), 128, INT64_MIN / 2)
                  : reference::roundQuotient(Big(1), power, 128, INT64_MIN / 2);
}

std::string hex(UInt128 x)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int shift = 124; shift >= 0; shift -= 4)
        text += digits[static_cast<int>((x >> shift) & 0xf)];
    return text;
}

void expectEntry(const calc::WideBinary& entry, std::int64_t k)
{
    const reference::RoundedQuotient exact = powerOfTen(k);
    EXPECT_EQ(hex(entry.mantissa), hex(exact.mantissa)) << "10^" << k;
    EXPECT_EQ(entry.exponent, exact.exponent) << "10^" << k;
}

TEST(PowersOfTenTest, EveryRoundedEntryIsTheNearest128BitValue)
{
    for (std::int64_t k = -calc::kDirectPowers; k <= calc::kDirectPowers; ++k)
        expectEntry(calc::kRoundedPowersOfTen[k + calc::kDirectPowers], k);
    for (int j = 0; j < calc::kLargePowerSteps; ++j) {
        const std::int64_t k = std::int64_t{128} << j;
        expectEntry(calc::kRoundedLargePowersOfTen[j], k);
        expectEntry(calc::kRoundedLargeNegativePowersOfTen[j], -k);
    }
}

TEST(PowersOfTenTest, ExactPowersAreExact)
{
    Big power(1);
    for (std::size_t k = 0; k < calc::kExactPowersOfTen.size(); ++k, power.multiply(10)) {
        std::string decimal;
        for (UInt128 entry = calc::kExactPowersOfTen[k]; entry != 0; entry /= 10)
            decimal.insert(decimal.begin(), static_cast<char>('0' + static_cast<int>(entry % 10)));
        EXPECT_EQ(decimal, power.decimal()) << "10^" << k;
    }
}

// Powers put together from a table entry and the large ones stay within the error bound that
// reading's margin assumes: 13 units of the 128th bit.
TEST(PowersOfTenTest, ComposedPowersStayWithinTheirErrorBound)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<int> scale(-8191, 8191);
    for (int i = 0; i < 60; ++i) {
        const std::int64_t k = i < 4 ? (i % 2 == 0 ? 8191 : -8191) : scale(random);
        const calc::WideBinary power = calc::roundedPowerOfTen(k);
        const reference::RoundedQuotient exact = powerOfTen(k);
        ASSERT_LE(exact.exponent - power.exponent, 1) << "10^" << k;
        ASSERT_GE(exact.exponent - power.exponent, -1) << "10^" << k;
        // Both on the same exponent, then the distance in units of the last bit.
        UInt128 a = power.mantissa;
        UInt128 b = exact.mantissa;
        if (power.exponent < exact.exponent)
            a >>= 1;
        else if (power.exponent > exact.exponent)
            b >>= 1;
        const UInt128 distance = a > b ? a - b : b - a;
        EXPECT_LE(static_cast<std::uint64_t>(distance), 14u) << "10^" << k;
    }
}

}  // namespace

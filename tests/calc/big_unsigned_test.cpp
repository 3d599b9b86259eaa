// SPDX-License-Identifier: MIT
// The core's big integer against the exact reference's, and its capacity: the largest numbers
// the exact paths can build fit, and one beyond stops the program rather than losing a limb.
#include "calc/numeric/big_unsigned.h"

#include "calc/read/exact_decimal.h"
#include "exact_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>

namespace {

using calc::BigUnsigned;
using reference::Big;

// The decimal digits, by dividing by 10^9 (a divisor known at compile time, as the writers
// divide) until nothing is left.
std::string decimal(BigUnsigned number)
{
    if (number.isZero())
        return "0";
    std::string text;
    while (!number.isZero()) {
        std::uint32_t group = number.divide(std::integral_constant<std::uint32_t, 1000000000>{});
        for (int i = 0; i < 9 && (group != 0 || !number.isZero()); ++i, group /= 10)
            text.insert(text.begin(), static_cast<char>('0' + group % 10));
    }
    return text;
}

Big times(const Big& x, std::uint64_t factor, std::uint64_t addend)
{
    Big high = x;
    high.multiply(static_cast<std::uint32_t>(factor >> 32)).shiftLeft(32);
    Big low = x;
    low.multiply(static_cast<std::uint32_t>(factor));
    return high.plus(low).plus(Big(addend));
}

// A random walk of operations on both; after every step the two agree.
TEST(BigUnsignedTest, ArithmeticAgreesWithTheReference)
{
    std::mt19937_64 random(3);
    for (int walk = 0; walk < 40; ++walk) {
        const std::uint64_t start = random() >> (random() % 64);
        BigUnsigned mine(start);
        Big theirs(start);
        for (int step = 0; step < 25; ++step) {
            const std::uint64_t r = random();
            switch (r % 5) {
            case 0: {
                const int fives = static_cast<int>(random() % 300);
                mine.multiplyPowerOfFive(fives);
                theirs.power(5, fives);
                break;
            }
            case 1: {
                const std::uint64_t factor = random() | 1;
                const std::uint64_t addend = random();
                mine.multiplyAdd(factor, addend);
                theirs = times(theirs, factor, addend);
                break;
            }
            case 2: {
                const std::int64_t bits = static_cast<std::int64_t>(random() % 300);
                mine.shiftLeft(bits);
                theirs.shiftLeft(bits);
                break;
            }
            case 3: {
                const std::int64_t bits = static_cast<std::int64_t>(random() % 200);
                ASSERT_EQ(mine.shiftRight(bits), theirs.shiftRight(bits)) << "lost bits";
                break;
            }
            default: {
                const BigUnsigned copy = mine;
                mine.add(copy);
                theirs.multiply(2);
                break;
            }
            }
            ASSERT_EQ(decimal(mine), theirs.decimal()) << "walk " << walk << " step " << step;
            ASSERT_EQ(mine.bitLength(), theirs.bitLength());
            if (!mine.isZero()) {
                // The leading 64 bits, as the exact path's estimate takes them.
                Big top = theirs;
                if (theirs.bitLength() > 64)
                    top.shiftRight(theirs.bitLength() - 64);
                else
                    top.shiftLeft(64 - theirs.bitLength());
                ASSERT_EQ(std::to_string(mine.leadingBits()), top.decimal());
            }
        }
    }
}

TEST(BigUnsignedTest, ComparesWithAShiftedNumber)
{
    BigUnsigned a(0x123456789ULL);
    a.multiplyPowerOfFive(100);
    for (const std::int64_t shift : {0, 1, 31, 32, 33, 64, 100, 1000}) {
        BigUnsigned b = a;
        b.shiftLeft(shift);
        EXPECT_EQ(compareShifted(a, shift, b), 0) << shift;
        EXPECT_EQ(compareShifted(a, shift + 1, b), 1) << shift;
        b.multiplyAdd(1, 1);
        EXPECT_EQ(compareShifted(a, shift, b), -1) << shift;
        if (shift > 0) {
            EXPECT_EQ(compareShifted(b, 0, a), 1) << shift;
        }
    }
    EXPECT_EQ(compareShifted(BigUnsigned(), 10, BigUnsigned()), 0);
    EXPECT_EQ(compareShifted(BigUnsigned(), 10, BigUnsigned(1)), -1);
}

// The largest numbers the exact paths build: reading's midpoint with the smallest scale (a
// 4933-digit mantissa times 10^-9884, so 5^9884 times a 65-bit odd number), and writing's
// largest value shifted to an integer (2^16384).
TEST(BigUnsignedTest, TheLargestNumbersOfTheExactPathsFit)
{
    BigUnsigned midpoint(1);
    midpoint.multiplyPowerOfFive(9884);
    const BigUnsigned denominator = midpoint;
    midpoint.multiplyAdd(~std::uint64_t{0});
    midpoint.shiftLeft(1);
    midpoint.add(denominator);
    Big expected(1);
    expected.power(5, 9884);
    expected = times(expected, ~std::uint64_t{0}, 0).multiply(2).plus(Big(1).power(5, 9884));
    EXPECT_EQ(decimal(midpoint), expected.decimal());
    EXPECT_LT(midpoint.bitLength(), 32 * BigUnsigned::kCapacity);

    BigUnsigned largest(~std::uint64_t{0});
    largest.shiftLeft(16320);
    EXPECT_EQ(largest.bitLength(), 16384);

    // Through the exact path itself: 4933 nines times 10^-9884, just above 10^-4951.
    const std::string nines(4933, '9');
    const std::optional<calc::Extended> value = calc::roundDecimalExactly(nines, "", -9884);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, reference::extended(nines + "e-9884"));
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
TEST(BigUnsignedDeathTest, BeyondTheCapacityTheProgramStops)
{
    constexpr std::int64_t kBits = 32 * BigUnsigned::kCapacity;
    BigUnsigned full(1);
    full.shiftLeft(kBits - 1);  // the top bit of the last limb: just fits
    EXPECT_EQ(full.bitLength(), kBits);
    EXPECT_DEATH({ BigUnsigned copy = full; copy.multiplyAdd(2); }, "");
    EXPECT_DEATH({ BigUnsigned copy = full; copy.add(full); }, "");
    EXPECT_DEATH({ BigUnsigned copy = full; copy.shiftLeft(1); }, "");
}
#endif

}  // namespace

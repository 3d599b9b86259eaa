// SPDX-License-Identifier: MIT
#include "calc/write/write_general.h"

#include "calc/operands.h"
#include "exact_reference.h"
#include "separator_test_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <random>
#include <string>

namespace {

using WriteGeneralTest = SeparatorTest;

// Every test of this suite runs twice, once with ',' and once with '.' as the decimal separator.
// The expected texts below are written with ',' and passed through localized before comparing.
INSTANTIATE_TEST_SUITE_P(Separators, WriteGeneralTest, ::testing::Values(',', '.'));

// The table shows the form: integers are written plain, and other values are rounded to 15
// significant digits with trailing zeros dropped. 999999999999999.5 rounds at the 15th digit to
// 1000000000000000, which is 10^15, so it takes the exponent form. 0.0001234 stays plain, while
// 0.00001234 becomes 1,234E-5. Negative zero loses its sign.
TEST_P(WriteGeneralTest, Examples)
{
    using reference::extended;
    const struct {
        calc::Extended value;
        const char* expected;
    } cases[] = {
        {extended("7"), "7"},
        {extended("-7"), "-7"},
        {extended("0"), "0"},
        {extended("-0"), "0"},
        {extended("-2147483648"), "-2147483648"},
        {extended("16777216"), "16777216"},
        {extended("0.33333333333333333333333333333333333333"), "0,333333333333333"},
        {extended("-0.66666666666666666666666666666666666667"), "-0,666666666666667"},
        {extended("999999999999999.5"), "1E15"},  // the carry of the second rounding moves the exponent
        {extended("999999999999999"), "999999999999999"},
        {extended("1e15"), "1E15"},
        {extended("1234567890123456"), "1,23456789012346E15"},
        {extended("1e16"), "1E16"},
        {extended("0.00001"), "1E-5"},
        {extended("-1.5e-7"), "-1,5E-7"},
        {extended("0.00001234"), "1,234E-5"},
        {extended("0.0001234"), "0,0001234"},
        {extended("100"), "100"},
        {extended("1.25"), "1,25"},
        {extended("0.5"), "0,5"},
        {extended("0.0001"), "0,0001"},
        {extended("123456789.125"), "123456789,125"},
        {extended("1e300"), "1E300"},
        {calc::kLargestExtended, "1,18973149535723E4932"},
        {calc::negated(calc::kSmallestSubnormal), "-3,64519953188247E-4951"},
        {calc::fromSingle(FLT_MAX), "3,40282346638529E38"},
    };
    // The failure message shows the unlocalized expected text, so both runs report the same case
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(calc::writeGeneral(c.value, format()), localized(c.expected)) << c.expected;
}

// Every integer the integer operations can pass comes out as the plain decimal integer.
TEST_P(WriteGeneralTest, IntegersAreWrittenPlain)
{
    // The edges sit around 2^24 = 16777216, where single precision stops holding every integer,
    // and at the limits of 32-bit integers.
    const std::int64_t edges[] = {
        0, 1, -1, 9, 10, 99, 100, 999999999, 1000000000, -1000000000,
        16777215, 16777216, 16777217, -16777216,
        INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1,
        std::int64_t{1} << 31,  // a remainder of 2^31 - 1 rounded to single precision
    };
    // std::to_string gives the plain decimal with a leading '-' and no separator, so these
    // expectations need no localizing.
    for (const std::int64_t n : edges)
        EXPECT_EQ(calc::writeGeneral(calc::fromInteger(n), format()), std::to_string(n));

    // The fixed seed makes a failure reproducible. ASSERT stops at the first mismatch instead of
    // reporting thousands of them.
    std::mt19937 random(31);
    for (int i = 0; i < 200000; ++i) {
        // Casting the 32-bit generator output to int32_t covers the whole signed range, negatives
        // included.
        const auto n = static_cast<std::int32_t>(random());
        ASSERT_EQ(calc::writeGeneral(calc::fromInteger(n), format()), std::to_string(n));
    }
}

}  // namespace

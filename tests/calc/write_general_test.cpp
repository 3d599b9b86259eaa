#include "calc/conversion.h"
#include "separator_test_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using WriteGeneralTest = SeparatorTest;

INSTANTIATE_TEST_SUITE_P(Separators, WriteGeneralTest, ::testing::Values(',', '.'));

TEST_P(WriteGeneralTest, Examples)
{
    const struct {
        long double value;
        const char* expected;
    } cases[] = {
        {7.0L, "7"},
        {-7.0L, "-7"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {-2147483648.0L, "-2147483648"},
        {16777216.0L, "16777216"},
        {1.0L / 3, "0,333333333333333"},
        {-2.0L / 3, "-0,666666666666667"},
        {999999999999999.5L, "1E15"},  // the carry of the second rounding moves the exponent
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1,23456789012346E15"},
        {1e16L, "1E16"},
        {0.00001L, "1E-5"},
        {-1.5e-7L, "-1,5E-7"},
        {0.00001234L, "1,234E-5"},
        {0.0001234L, "0,0001234"},
        {100.0L, "100"},
        {1.25L, "1,25"},
        {0.5L, "0,5"},
        {0.0001L, "0,0001"},
        {123456789.125L, "123456789,125"},
        {1e300L, "1E300"},
        {LDBL_MAX, "1,18973149535723E4932"},
        {-LDBL_TRUE_MIN, "-3,64519953188247E-4951"},
        {FLT_MAX, "3,40282346638529E38"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::writeGeneral(c.value, format()), localized(c.expected)) << static_cast<double>(c.value);
}

// Every integer the integer operations can pass comes out as the plain decimal integer.
TEST_P(WriteGeneralTest, IntegersAreWrittenPlain)
{
    const std::int64_t edges[] = {
        0, 1, -1, 9, 10, 99, 100, 999999999, 1000000000, -1000000000,
        16777215, 16777216, 16777217, -16777216,
        INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1,
        std::int64_t{1} << 31,  // a remainder of 2^31 - 1 rounded to single precision
    };
    for (const std::int64_t n : edges)
        EXPECT_EQ(calc::writeGeneral(static_cast<long double>(n), format()), std::to_string(n));

    std::mt19937 random(31);
    for (int i = 0; i < 200000; ++i) {
        const auto n = static_cast<std::int32_t>(random());
        ASSERT_EQ(calc::writeGeneral(static_cast<long double>(n), format()), std::to_string(n));
    }
}

}  // namespace

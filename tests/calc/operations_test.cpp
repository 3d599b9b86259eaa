// SPDX-License-Identifier: MIT
#include "calc/errors.h"
#include "calc/operations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using calc::Operation;

// Comma as decimal separator, so "0,1" is a number and " 3.5 " is not.
constexpr calc::NumberFormat kComma{','};

// One successful calculation: the operation, both operand texts as typed, and the exact result
// text expected.
struct ResultCase {
    Operation op;
    const char* x1;
    const char* x2;
    const char* expected;
};

TEST(OperationsTest, ResultTexts)
{
    // Real results are printed with two decimals: 1/8 and 5/8, exactly 0.125 and 0.625, print as
    // 0,13 and 0,63. Operands are rounded to single precision before the operation, and so is the
    // result. So 1e20 × 1e10 prints the digits of the single nearest 10^30, in exponent form with
    // 15 significant digits. Integer results carry no decimals.
    const ResultCase cases[] = {
        {Operation::Sum, "0,1", "0,2", "0,30"},
        {Operation::Difference, "1", "3", "-2,00"},
        {Operation::Product, "2,5", "-4", "-10,00"},
        {Operation::Product, "0", "-5", "0,00"},  // -0 is written without a sign
        {Operation::RealQuotient, "1", "8", "0,13"},
        {Operation::RealQuotient, "5", "8", "0,63"},
        {Operation::RealQuotient, "1", "3", "0,33"},
        {Operation::RealQuotient, "-1", "3", "-0,33"},
        {Operation::RealQuotient, "2", "3", "0,67"},
        {Operation::Sum, "16777217", "0", "16777216,00"},  // x1 rounds to single first
        {Operation::Product, "1e20", "1e10", "1,00000001504747E30"},
        {Operation::Difference, "3e38", "3e38", "0,00"},
        {Operation::Product, "1e-30", "1e-30", "0,00"},  // underflow is no error
        {Operation::Sum, "1e-40", "0", "0,00"},
        {Operation::Sum, "  -3,25 ", "+,5", "-2,75"},
        {Operation::IntQuotient, "7", "2", "3"},
        {Operation::IntQuotient, "-7", "2", "-3"},
        {Operation::IntQuotient, "7,9", "2,9", "3"},
        {Operation::IntQuotient, "1e19", "5", "0"},  // beyond 2^63: -2^63, low 32 bits 0
        {Operation::IntQuotient, "2147483648", "1", "-2147483648"},
        {Operation::IntQuotient, "4294967297", "1", "1"},
        {Operation::IntQuotient, "-2147483649", "1", "2147483647"},
        {Operation::IntQuotient, "3000000000", "1", "-1294967296"},
        {Operation::IntQuotient, "-3,9", "1", "-3"},
        {Operation::IntQuotient, "-2147483648", "1", "-2147483648"},
        {Operation::IntRemainder, "7", "2", "1"},
        {Operation::IntRemainder, "-7", "2", "-1"},
        {Operation::IntRemainder, "7", "-2", "1"},
        {Operation::IntRemainder, "16777217", "20000000", "16777216"},  // through single precision
        {Operation::IntRemainder, "2147483647", "2147483646", "1"},
        {Operation::IntRemainder, "-2147483647", "2147483646", "-1"},
        {Operation::IntRemainder, "2147483646", "2147483647", "2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " x1 '" << c.x1
                                        << "' x2 '" << c.x2 << "'");
        const calc::Outcome outcome = calc::calculate(c.op, c.x1, c.x2, kComma);
        EXPECT_TRUE(outcome.ok()) << outcome.className() << ": " << outcome.message();
        EXPECT_EQ(outcome.text(), c.expected);
    }
}

// One failing calculation: the error class name and the German message the outcome must carry.
struct ErrorCase {
    Operation op;
    const char* x1;
    const char* x2;
    const char* errorClass;
    std::string message;
};

// Each operand is checked as it is read, in order, so the first failing step decides the class:
// "1e39" with "abc" overflows, "abc" with "1e39" is a conversion error.
TEST(OperationsTest, ErrorsAndTheirMessages)
{
    const std::string overflow = "Gleitkommaüberlauf";
    // Divisors go through the integer operand rule. 0,9 truncates to 0, while 4294967296 and 1e19
    // (taken as -2^63) have low 32 bits 0, so each is a zero divisor. 2147483648 wraps to -2^31
    // and -1,5 truncates to -1, so that remainder overflows like -2147483648 % -1. 1e-50 is zero
    // in single precision, so 1/1e-50 divides by zero and 1e-50/-0 is 0/0. 1e4999 lies beyond the
    // extended range and is rejected as text.
    const ErrorCase cases[] = {
        {Operation::Product, "1e20", "1e20", "EOverflow", overflow},
        {Operation::Sum, "3e38", "3e38", "EOverflow", overflow},
        {Operation::Sum, "1e39", "abc", "EOverflow", overflow},  // x1 is checked before x2 is read
        {Operation::Sum, "abc", "1e39", "EConvertError", "'abc' ist kein gültiger Gleitkommawert"},
        {Operation::Sum, "1", "1e39", "EOverflow", overflow},
        {Operation::Sum, "", "", "EConvertError", "'' ist kein gültiger Gleitkommawert"},
        {Operation::IntRemainder, "", "x", "EConvertError", "'' ist kein gültiger Gleitkommawert"},
        {Operation::Product, "2", " 3.5 ", "EConvertError", "' 3.5 ' ist kein gültiger Gleitkommawert"},
        {Operation::RealQuotient, "1", "0", "EZeroDivide", "Gleitkommadivision durch Null"},
        {Operation::RealQuotient, "1", "-0", "EZeroDivide", "Gleitkommadivision durch Null"},
        {Operation::RealQuotient, "1", "1e-50", "EZeroDivide", "Gleitkommadivision durch Null"},
        {Operation::RealQuotient, "0", "0", "EInvalidOp", "Ungültige Gleitkommaoperation"},
        {Operation::RealQuotient, "1e-50", "-0", "EInvalidOp", "Ungültige Gleitkommaoperation"},
        {Operation::RealQuotient, "3e38", "1e-3", "EOverflow", overflow},
        {Operation::IntQuotient, "5", "1e19", "EDivByZero", "Division durch Null"},
        {Operation::IntQuotient, "5", "0,9", "EDivByZero", "Division durch Null"},
        {Operation::IntQuotient, "5", "4294967296", "EDivByZero", "Division durch Null"},
        {Operation::IntQuotient, "-2147483648", "-1", "EIntOverflow", "Integerüberlauf"},
        {Operation::IntRemainder, "-2147483648", "-1", "EIntOverflow", "Integerüberlauf"},
        {Operation::IntRemainder, "2147483648", "-1,5", "EIntOverflow", "Integerüberlauf"},
        {Operation::IntRemainder, "1", "0", "EDivByZero", "Division durch Null"},
        {Operation::IntQuotient, "1e4999", "0", "EConvertError", "'1e4999' ist kein gültiger Gleitkommawert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " x1 '" << c.x1
                                        << "' x2 '" << c.x2 << "'");
        const calc::Outcome outcome = calc::calculate(c.op, c.x1, c.x2, kComma);
        // Asserted so that a case that wrongly succeeds reports its result text and stops, instead
        // of comparing a class and message it does not have.
        ASSERT_FALSE(outcome.ok()) << "expected " << c.errorClass << ", got result " << outcome.text();
        EXPECT_EQ(outcome.className(), c.errorClass);
        EXPECT_EQ(outcome.message(), c.message);
    }
}

}  // namespace

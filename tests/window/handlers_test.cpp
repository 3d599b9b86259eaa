// SPDX-License-Identifier: MIT
// The six handlers without a window: each button's handler runs its own operation on x1 and x2
// in that order, and a failure becomes the exception that names it, with its message.
#include "ui/exceptions.h"
#include "ui/handlers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::Handler;

constexpr calc::NumberFormat kComma{','};

TEST(Handlers, EachRunsItsOperationWithX1OnTheLeft)
{
    const struct {
        Handler handler;
        const char* expected;  // for x1 = 7, x2 = 2
    } cases[] = {
        {Handler::btnPlusClick, "9,00"},     {Handler::btnMinusClick, "5,00"},
        {Handler::btnMalClick, "14,00"},     {Handler::btnGeteiltClick, "3,50"},
        {Handler::btnDivisionClick, "3"},    {Handler::btnRestClick, "1"},
    };
    for (const auto& c : cases) {
        const calc::Outcome outcome = ui::click(c.handler, "7", "2", kComma);
        ASSERT_TRUE(outcome.ok()) << static_cast<int>(c.handler);
        EXPECT_EQ(outcome.text(), c.expected) << static_cast<int>(c.handler);
        EXPECT_EQ(ui::resultOrRaise(outcome), c.expected);
    }
}

TEST(Handlers, FailureIsRaisedAsItsExceptionWithItsMessage)
{
    const struct {
        Handler handler;
        const char* x1;
        const char* x2;
        const char* className;
        const char* message;
    } cases[] = {
        {Handler::btnPlusClick, "", "", "EConvertError", "'' ist kein gültiger Gleitkommawert"},
        {Handler::btnMinusClick, "7", "zwei", "EConvertError", "'zwei' ist kein gültiger Gleitkommawert"},
        {Handler::btnMalClick, "1e20", "1e20", "EOverflow", "Gleitkommaüberlauf"},
        {Handler::btnGeteiltClick, "1", "0", "EZeroDivide", "Gleitkommadivision durch Null"},
        {Handler::btnGeteiltClick, "0", "0", "EInvalidOp", "Ungültige Gleitkommaoperation"},
        {Handler::btnDivisionClick, "5", "0,9", "EDivByZero", "Division durch Null"},
        {Handler::btnRestClick, "-2147483648", "-1", "EIntOverflow", "Integerüberlauf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const calc::Outcome outcome = ui::click(c.handler, c.x1, c.x2, kComma);
        ASSERT_FALSE(outcome.ok());
        try {
            const std::string shown = ui::resultOrRaise(outcome);
            ADD_FAILURE() << "gave " << shown << " instead of raising";
        } catch (const ui::Exception& e) {
            EXPECT_STREQ(e.className(), c.className);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Handlers, ExceptionsHaveTheirBaseClasses)
{
    const auto raised = [](Handler handler, const char* x1, const char* x2) {
        return [=] { ui::raise(ui::click(handler, x1, x2, kComma)); };
    };
    EXPECT_THROW(raised(Handler::btnPlusClick, "3e38", "3e38")(), ui::EMathError);
    EXPECT_THROW(raised(Handler::btnPlusClick, "3e38", "3e38")(), ui::EExternal);
    EXPECT_THROW(raised(Handler::btnGeteiltClick, "1", "0")(), ui::EMathError);
    EXPECT_THROW(raised(Handler::btnDivisionClick, "1", "0")(), ui::EIntError);
    EXPECT_THROW(raised(Handler::btnRestClick, "1", "0")(), ui::EExternal);
    EXPECT_THROW(raised(Handler::btnPlusClick, "x", "0")(), ui::EConvertError);
    EXPECT_THROW(raised(Handler::btnPlusClick, "x", "0")(), ui::Exception);
}

// Each exception class the window raises is the one the calculation's table names.
TEST(Handlers, EveryErrorClassOfTheTableIsRaisedUnderItsName)
{
    for (const calc::ErrorDescription& e : calc::errorTable()) {
        try {
            ui::raise(calc::Outcome::failure(e.error, "x"));
        } catch (const ui::Exception& raised) {
            EXPECT_EQ(raised.className(), e.className);
            EXPECT_EQ(raised.message(), calc::messageOf(e.error, "x"));
        }
    }
}

}  // namespace

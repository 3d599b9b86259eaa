// SPDX-License-Identifier: MIT
// The six handlers without a window: each button's handler runs its own operation on x1 and x2
// in that order, and a failure becomes the exception that names it, with its message.
#include "ui/exceptions.h"
#include "ui/handlers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Handler = const ui::ClickHandler&;

// Comma as the decimal separator, which is why results read "3,50" rather than "3.50".
constexpr calc::NumberFormat kComma{','};

TEST(Handlers, EachRunsItsOperationWithX1OnTheLeft)
{
    const struct {
        const ui::ClickHandler& handler;
        const char* expected;  // for x1 = 7, x2 = 2
    } cases[] = {
        {ui::btnPlusClick, "9,00"},     {ui::btnMinusClick, "5,00"},
        {ui::btnMalClick, "14,00"},     {ui::btnGeteiltClick, "3,50"},
        {ui::btnDivisionClick, "3"},    {ui::btnRestClick, "1"},
    };
    for (const auto& c : cases) {
        // Traced for 7 and 2: Geteilt gives 3,50, while Division gives 3 and Rest gives 1, the
        // integer quotient and the remainder; Minus giving 5 rather than -5 shows x1 is on the
        // left.
        const calc::Outcome outcome = c.handler("7", "2", kComma);
        ASSERT_TRUE(outcome.ok()) << c.handler.name;
        EXPECT_EQ(outcome.text(), c.expected) << c.handler.name;
        // On success resultOrRaise returns the same text that the outcome carries.
        EXPECT_EQ(ui::resultOrRaise(outcome), c.expected);
    }
}

TEST(Handlers, FailureIsRaisedAsItsExceptionWithItsMessage)
{
    const struct {
        const ui::ClickHandler& handler;
        const char* x1;
        const char* x2;
        const char* className;
        const char* message;
    } cases[] = {
        {ui::btnPlusClick, "", "", "EConvertError", "'' ist kein gültiger Gleitkommawert"},
        {ui::btnMinusClick, "7", "zwei", "EConvertError", "'zwei' ist kein gültiger Gleitkommawert"},
        {ui::btnMalClick, "1e20", "1e20", "EOverflow", "Gleitkommaüberlauf"},
        {ui::btnGeteiltClick, "1", "0", "EZeroDivide", "Gleitkommadivision durch Null"},
        {ui::btnGeteiltClick, "0", "0", "EInvalidOp", "Ungültige Gleitkommaoperation"},
        {ui::btnDivisionClick, "5", "0,9", "EDivByZero", "Division durch Null"},
        {ui::btnRestClick, "-2147483648", "-1", "EIntOverflow", "Integerüberlauf"},
    };
    // The x2 of "0,9" for btnDivisionClick is expected to fail as a division by zero, not as a
    // conversion error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const calc::Outcome outcome = c.handler(c.x1, c.x2, kComma);
        // ASSERT ends the test at once if a case that should fail succeeds, so the try below
        // always sees a failed outcome.
        ASSERT_FALSE(outcome.ok());
        try {
            const std::string shown = ui::resultOrRaise(outcome);
            // Reached only if resultOrRaise returned a text instead of throwing.
            ADD_FAILURE() << "gave " << shown << " instead of raising";
        } catch (const ui::Exception& e) {
            EXPECT_STREQ(e.className(), c.className);
            // The message carries no full stop of its own, and what() must give the same text.
            EXPECT_EQ(e.message(), c.message);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Handlers, ExceptionsHaveTheirBaseClasses)
{
    const auto raised = [](const ui::ClickHandler& handler, const char* x1, const char* x2) {
        // The returned lambda delays the raise until EXPECT_THROW calls it; the handler is held by
        // reference, and the handlers are the ui namespace objects that outlive it.
        return [&handler, x1, x2] { ui::raise(handler(x1, x2, kComma)); };
    };
    // The overflow from 3e38 + 3e38 is expected to be catchable both as EMathError and as
    // EExternal.
    EXPECT_THROW(raised(ui::btnPlusClick, "3e38", "3e38")(), ui::EMathError);
    EXPECT_THROW(raised(ui::btnPlusClick, "3e38", "3e38")(), ui::EExternal);
    EXPECT_THROW(raised(ui::btnGeteiltClick, "1", "0")(), ui::EMathError);
    // An integer division by zero and a remainder by zero are expected to be catchable as
    // EIntError and as EExternal.
    EXPECT_THROW(raised(ui::btnDivisionClick, "1", "0")(), ui::EIntError);
    EXPECT_THROW(raised(ui::btnRestClick, "1", "0")(), ui::EExternal);
    EXPECT_THROW(raised(ui::btnPlusClick, "x", "0")(), ui::EConvertError);
    EXPECT_THROW(raised(ui::btnPlusClick, "x", "0")(), ui::Exception);
}

// Each exception class the window raises is the one the calculation's table names.
TEST(Handlers, EveryErrorClassOfTheTableIsRaisedUnderItsName)
{
    for (const calc::ErrorDescription& e : calc::errorTable()) {
        try {
            // Each table entry is turned into a failed outcome with "x" as its detail and then
            // raised.
            ui::raise(calc::Outcome::failure(e.error, "x"));
        } catch (const ui::Exception& raised) {
            EXPECT_EQ(raised.className(), e.className);
            // The raised message must be exactly what messageOf builds from the same error and
            // detail.
            EXPECT_EQ(raised.message(), calc::messageOf(e.error, "x"));
        }
    }
}

}  // namespace

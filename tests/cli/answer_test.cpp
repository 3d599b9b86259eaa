// SPDX-License-Identifier: MIT
// The seam of rechner-eval: one answer, written in each form by the one table of writers.
#include "cli/answer.h"

#include "cli/evaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using rechner::eval::Answer;
using rechner::eval::AnswerForm;

// The return value is the exit code. The table pairs each answer with the text it must add to the
// results stream and to the errors stream; an empty entry means that stream stays untouched.
TEST(Answer, EachKindInEachFormGoesWhereItBelongs)
{
    const Answer result{Answer::Kind::Result, {}, "0,30"};
    // The literal is split after \xbc because a hex escape takes every following hex digit.
    // Without the split, "\xbcberlauf" would swallow the 'b' and 'e' into the escape.
    const Answer failure{Answer::Kind::CalculationError, "EOverflow", "Gleitkomma\xc3\xbc" "berlauf"};
    // Built from a message alone. The JSON case below expects its error class to be "input" and
    // its exit code kExitUsage.
    const Answer input = rechner::eval::inputError("empty line");
    // As text, a result gets a newline and an error message gets a period and a newline on the
    // errors stream. As a JSON line, a result becomes a result object and an error becomes an
    // object with its class and message.
    const struct {
        AnswerForm form;
        Answer answer;
        std::string_view results;
        std::string_view errors;
        int exitCode;
    } cases[] = {
        {AnswerForm::Text, result, "0,30\n", "", rechner::eval::kExitOk},
        {AnswerForm::Text, failure, "", "Gleitkomma\xc3\xbc" "berlauf.\n", rechner::eval::kExitCalculationError},
        {AnswerForm::JsonLine, result, "{\"result\":\"0,30\"}\n", "", rechner::eval::kExitOk},
        {AnswerForm::JsonLine, failure, "",
         "{\"error\":\"EOverflow\",\"message\":\"Gleitkomma\xc3\xbc" "berlauf\"}\n",
         rechner::eval::kExitCalculationError},
        {AnswerForm::JsonLine, input, "", "{\"error\":\"input\",\"message\":\"empty line\"}\n",
         rechner::eval::kExitUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer.text) + (c.form == AnswerForm::Text ? " as text" : " as JSON"));
        // Both strings start non-empty, so the checks below show that writeAnswer appends rather
        // than replaces.
        std::string results = "before\n";
        std::string errors = "before\n";
        EXPECT_EQ(rechner::eval::writeAnswer(c.form, c.answer, results, errors), c.exitCode);
        EXPECT_EQ(results, "before\n" + std::string(c.results)) << "appended, nothing else touched";
        EXPECT_EQ(errors, "before\n" + std::string(c.errors));
    }
}

// Both modes evaluate through the same evaluator: the same case gives the same answer, whose
// views stay valid until the next case.
TEST(Answer, TheEvaluatorGivesResultsAndErrorsWithTheirClass)
{
    // ',' is the separator, so operands are read with it and results written with it.
    rechner::eval::CaseEvaluator evaluator(calc::NumberFormat{','});
    // Integer operations give integers ("-1", with the sign of the dividend), floating-point ones
    // give two decimals ("0,30"). A zero divisor and an operand that is not a number come back as
    // calculation errors with their class.
    const struct {
        calc::Operation operation;
        std::string_view x1, x2;
        Answer::Kind kind;
        std::string_view errorClass;
        std::string_view text;
    } cases[] = {
        {calc::Operation::Sum, "0,1", "0,2", Answer::Kind::Result, "", "0,30"},
        {calc::Operation::IntQuotient, "7", "0", Answer::Kind::CalculationError, "EDivByZero", "Division durch Null"},
        {calc::Operation::Product, "x", "1", Answer::Kind::CalculationError, "EConvertError",
         "'x' ist kein g\xc3\xbcltiger Gleitkommawert"},
        {calc::Operation::IntRemainder, "-7", "2", Answer::Kind::Result, "", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x1) + " " + std::string(c.x2));
        // The answer is checked right away, before the next evaluate call.
        const Answer answer = evaluator.evaluate(c.operation, c.x1, c.x2);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.errorClass, c.errorClass);
        EXPECT_EQ(answer.text, c.text);
    }
}

}  // namespace

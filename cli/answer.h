// SPDX-License-Identifier: MIT
// The seam between evaluating a case and writing its answer. Evaluating gives an Answer, the
// same in both modes; a writer, one per form (argument mode's text, a JSON line), turns it into
// bytes.
#pragma once

#include "calc/number_format.h"
#include "calc/operations.h"
#include "calc/result_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rechner::eval {

struct Answer {
    enum class Kind : std::uint8_t {
        Result,            // text: the result text
        CalculationError,  // the operation's error: its class name and message
        InputError,        // the case could not be read (JSON Lines): errorClass "input"
    };
    Kind kind;
    std::string_view errorClass;  // "EZeroDivide", …, or "input"; empty for a result
    std::string_view text;        // the result text, or the message without its full stop
};

// A problem with an input line, as an answer.
constexpr Answer inputError(std::string_view problem) noexcept
{
    return {Answer::Kind::InputError, "input", problem};
}

// Evaluates one case after another in one number format. An answer's views stay valid until the
// next call; between calls the evaluator keeps its buffer, so a case costs no allocation.
class CaseEvaluator {
public:
    explicit CaseEvaluator(calc::NumberFormat format) : format_(format) {}
    Answer evaluate(calc::Operation operation, std::string_view x1, std::string_view x2);

private:
    calc::NumberFormat format_;
    calc::ResultText result_;
    std::string text_;  // an error's message
};

enum class AnswerForm : std::uint8_t {
    Text,      // argument mode: the result on standard output, the error report on standard error
    JsonLine,  // {"result":…} or {"error":…,"message":…}, with its line break
};

// Appends the answer in the given form: a result to results, an error to errors (JSON Lines
// passes the same string for both). Returns the exit code that the answer alone would give.
int writeAnswer(AnswerForm form, const Answer& answer, std::string& results, std::string& errors);

}  // namespace rechner::eval

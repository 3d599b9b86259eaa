// SPDX-License-Identifier: MIT
// The evaluator's JSON Lines mode, separator ",". The input is what arrives on standard input:
// usually one line, but any bytes, line breaks included.
//
// Checked:
// - exactly one answer line per input line, in one chunk or split into two anywhere alike;
// - every answer is one line of valid JSON (UTF-8 included): an object holding only "result"
//   (a string in the pattern or general shape, never "INF", "-INF" or "NAN"), or only
//   "error" and "message" (both strings);
// - the evaluator's own reader takes a line for a case exactly when nlohmann's event parser does
//   (tests/cli/json_case_oracle.h: the same verdict, and the same three strings); every other
//   line, and a case with an unknown operation, is answered with an input error;
// - the answer to a case is what the core gives for the library's three strings.
#include "fuzz/fuzz_checks.h"

#include "calc/operations.h"
#include "cli/json_lines.h"
#include "cli/operation_symbols.h"
#include "tests/cli/json_case_oracle.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace {

using nlohmann::json;

constexpr calc::NumberFormat kComma{','};

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
    }
    return lines;
}

std::string evaluate(std::string_view input, std::size_t splitAt)
{
    rechner::eval::JsonLinesEvaluator evaluator(kComma);
    std::string out;
    evaluator.feed(input.substr(0, splitAt), out);
    evaluator.feed(input.substr(splitAt), out);
    evaluator.finish(out);
    return out;
}

// The answer the core gives for a case.
json directAnswer(const testing_support::OracleCase& line, calc::Operation op)
{
    const calc::Outcome outcome = calc::calculate(op, line.x1, line.x2, kComma);
    if (outcome.ok())
        return json{{"result", std::string(outcome.text())}};
    return json{{"error", std::string(outcome.className())}, {"message", outcome.message()}};
}

void checkAnswer(std::string_view line, std::string_view answerText)
{
    json answer;
    try {
        answer = json::parse(answerText);
    } catch (const json::exception&) {
        fuzz::fail("answer is not valid JSON", answerText, line);
    }
    fuzz::check(answer.is_object(), "answer is not an object", answerText);
    if (answer.size() == 1 && answer.contains("result")) {
        fuzz::check(answer["result"].is_string(), "result is not a string", answerText);
        const std::string result = answer["result"].get<std::string>();
        fuzz::check(!fuzz::isNonFiniteText(result), "result is INF, -INF or NAN", answerText);
        fuzz::check(fuzz::isPatternForm(result, ',') || fuzz::isGeneralForm(result, ','),
                    "result has neither writer's shape", answerText);
    } else {
        fuzz::check(answer.size() == 2 && answer.contains("error") && answer.contains("message")
                        && answer["error"].is_string() && answer["message"].is_string(),
                    "answer is neither {result} nor {error, message}", answerText);
    }
    const bool inputError = answer.contains("error") && answer["error"] == "input";

    std::string_view content = line;
    if (content.ends_with('\r'))
        content.remove_suffix(1);
    const auto expected = testing_support::oracleCase(content);
    const auto op = expected ? rechner::eval::operationFromSymbol(expected->op) : std::nullopt;
    if (!op) {
        fuzz::check(inputError, "a line that holds no case was not answered with an input error",
                    line, answerText);
        return;
    }
    fuzz::check(!inputError, "a case was answered with an input error", line, answerText);
    fuzz::check(answer == directAnswer(*expected, *op), "answer differs from the core's",
                answerText, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string whole = evaluate(input, input.size());
    const std::string split = evaluate(input, size / 2);
    fuzz::check(whole == split, "answers depend on where the input was split", input);

    const std::vector<std::string_view> lines = splitLines(input);
    fuzz::check(whole.empty() || whole.back() == '\n', "last answer has no line break", whole);
    const std::vector<std::string_view> answers = splitLines(whole);
    fuzz::check(answers.size() == lines.size(), "not one answer per line", whole, input);
    for (std::size_t i = 0; i < lines.size(); ++i)
        checkAnswer(lines[i], answers[i]);
    return 0;
}

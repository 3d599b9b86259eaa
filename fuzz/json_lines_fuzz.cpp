// The evaluator's JSON Lines mode, separator ",". The input is what arrives on standard input:
// usually one line, but any bytes, line breaks included.
//
// Checked:
// - exactly one answer line per input line, in one chunk or split into two anywhere alike;
// - every answer is one line of valid JSON (UTF-8 included): an object holding only "result"
//   (a string in the pattern or general shape, never "INF", "-INF" or "NAN"), or only
//   "error" and "message" (both strings);
// - a line that is not valid JSON is answered with an input error;
// - when an answer is a result or a calculation error, the line holds a JSON object whose
//   "op", "x1" and "x2" are strings, and the answer is what the core gives for them.
#include "fuzz/fuzz_checks.h"

#include "calc/operations.h"
#include "cli/json_lines.h"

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

// The answer the core gives for the case a valid line holds; the line must hold one.
json directAnswer(const json& line, std::string_view text)
{
    const auto string = [&](const char* key) -> std::string {
        const auto it = line.find(key);
        if (it == line.end() || !it->is_string())
            fuzz::fail("calculated a line without the three strings", text);
        return it->get<std::string>();
    };
    const auto op = calc::operationFromSymbol(string("op"));
    fuzz::check(op.has_value(), "calculated a line with an unknown operation", text);
    const std::string x1 = string("x1");
    const std::string x2 = string("x2");
    const calc::Outcome outcome = calc::calculate(*op, x1, x2, kComma);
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
    const json parsed = json::parse(content, nullptr, false);
    if (parsed.is_discarded()) {
        fuzz::check(inputError, "invalid JSON was not answered with an input error", line,
                    answerText);
        return;
    }
    if (!inputError)
        fuzz::check(answer == directAnswer(parsed, line), "answer differs from the core's",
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

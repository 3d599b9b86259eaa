// SPDX-License-Identifier: MIT
#include "cli/answer.h"

#include "calc/errors.h"
#include "cli/exit_code.h"
#include "cli/json_text.h"

#include <cstddef>
#include <cstring>

namespace rechner::eval {

Answer CaseEvaluator::evaluate(calc::Operation operation, std::string_view x1, std::string_view x2)
{
    const calc::Outcome outcome = calc::calculate(operation, x1, x2, format_);
    if (outcome.ok()) {
        result_ = outcome.text();
        return {Answer::Kind::Result, {}, result_.view()};
    }
    text_.clear();
    outcome.appendMessage(text_);
    return {Answer::Kind::CalculationError, outcome.className(), text_};
}

namespace {

void appendTextResult(std::string& out, std::string_view text)
{
    out += text;
    out += '\n';
}

void appendErrorReport(std::string& out, std::string_view, std::string_view message)
{
    // A message quotes the operand, which may be megabytes: taken over, not copied, where it
    // is all there is to write.
    std::string report = calc::reportText(message);
    report += '\n';
    if (out.empty())
        out = std::move(report);
    else
        out += report;
}

// An answer line of a few dozen bytes, put together on the stack and appended at once: a batch
// writes millions of them, and one append costs less than one per piece.
class ShortLine {
public:
    // Adds a piece that needs no escaping; false when the line would not fit.
    bool add(std::string_view piece) noexcept
    {
        if (piece.size() > sizeof(bytes_) - size_)
            return false;
        std::memcpy(bytes_ + size_, piece.data(), piece.size());
        size_ += piece.size();
        return true;
    }
    bool addString(std::string_view text) noexcept
    {
        return isPlainJson(text) && add("\"") && add(text) && add("\"");
    }
    void appendTo(std::string& out) const { out.append(bytes_, size_); }

private:
    char bytes_[160];
    std::size_t size_ = 0;
};

void appendJsonResult(std::string& out, std::string_view text)
{
    ShortLine line;
    if (line.add("{\"result\":") && line.addString(text) && line.add("}\n")) {
        line.appendTo(out);
        return;
    }
    out += "{\"result\":";
    appendJsonString(out, text);
    out += "}\n";
}

void appendJsonError(std::string& out, std::string_view errorClass, std::string_view message)
{
    ShortLine line;
    if (line.add("{\"error\":") && line.addString(errorClass) && line.add(",\"message\":")
        && line.addString(message) && line.add("}\n")) {
        line.appendTo(out);
        return;
    }
    out += "{\"error\":";
    appendJsonString(out, errorClass);
    out += ",\"message\":";
    appendJsonString(out, message);
    out += "}\n";
}

struct AnswerWriter {
    AnswerForm form;
    void (*result)(std::string& out, std::string_view text);
    void (*error)(std::string& out, std::string_view errorClass, std::string_view message);
};

// One row per form, in the order of AnswerForm.
constexpr AnswerWriter kWriters[] = {
    {AnswerForm::Text, appendTextResult, appendErrorReport},
    {AnswerForm::JsonLine, appendJsonResult, appendJsonError},
};
static_assert([] {
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        if (static_cast<std::size_t>(kWriters[i].form) != i)
            return false;
    }
    return true;
}());

}  // namespace

int writeAnswer(AnswerForm form, const Answer& answer, std::string& results, std::string& errors)
{
    const AnswerWriter& writer = kWriters[static_cast<std::size_t>(form)];
    switch (answer.kind) {
    case Answer::Kind::Result:
        writer.result(results, answer.text);
        return kExitOk;
    case Answer::Kind::CalculationError:
        writer.error(errors, answer.errorClass, answer.text);
        return kExitCalculationError;
    case Answer::Kind::InputError:
        break;
    }
    writer.error(errors, answer.errorClass, answer.text);
    return kExitUsage;
}

}  // namespace rechner::eval

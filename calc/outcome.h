// SPDX-License-Identifier: MIT
// What one operation gives: the result text, or the error it ended with. An operation never
// throws: the window turns a failure into its exception (ui/exceptions.h), the batch evaluator
// writes it out as it is. Neither a result nor a failure touches the heap.
#pragma once

#include "calc/errors.h"
#include "calc/result_text.h"

#include <string>
#include <string_view>

namespace calc {

class [[nodiscard]] Outcome {
public:
    static Outcome result(const ResultText& text) noexcept { return Outcome(text); }
    // rejectedText: for a conversion error, the operand text that is no number. The outcome
    // keeps a view of it, so it must outlive the outcome (the caller's operand does).
    static Outcome failure(ErrorClass error, std::string_view rejectedText = {}) noexcept
    {
        return Outcome(error, rejectedText);
    }

    bool ok() const noexcept { return ok_; }
    // The result text; empty after a failure.
    std::string_view text() const noexcept { return text_.view(); }

    // Only after a failure:
    ErrorClass error() const noexcept { return error_; }
    std::string_view rejectedText() const noexcept { return rejected_; }
    std::string_view className() const noexcept { return calc::className(error_); }
    void appendMessage(std::string& out) const { calc::appendMessage(out, error_, rejected_); }
    std::string message() const { return messageOf(error_, rejected_); }

private:
    explicit Outcome(const ResultText& text) noexcept : text_(text), ok_(true) {}
    Outcome(ErrorClass error, std::string_view rejected) noexcept
        : rejected_(rejected), ok_(false), error_(error)
    {
    }

    ResultText text_;
    std::string_view rejected_;
    bool ok_;
    ErrorClass error_ = ErrorClass::ConvertError;
};

}  // namespace calc

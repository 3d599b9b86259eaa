// SPDX-License-Identifier: MIT
// The errors a calculation can end with, as values: an operation gives an ErrorClass in its
// Outcome (calc/outcome.h) and throws nothing. Each class has a name (what the batch evaluator
// reports, so part of its interface; the window's exception of the same name) and a German
// message, listed once in errors.cpp. Messages are UTF-8 and carry no closing full stop; the
// error report adds it (reportText).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace calc {

enum class ErrorClass : std::uint8_t {
    ConvertError,  // an operand text that is no number
    Overflow,
    ZeroDivide,
    InvalidOp,
    DivByZero,
    IntOverflow,
};

struct ErrorDescription {
    ErrorClass error;
    // "EConvertError", "EOverflow", …; a literal, so data() ends in a NUL.
    std::string_view className;
    // The message; in a conversion error's, "%s" stands for the rejected operand text.
    std::string_view message;
};

// Every error class, in the order of the enumeration.
std::span<const ErrorDescription> errorTable() noexcept;

std::string_view className(ErrorClass error) noexcept;

// Appends the message without its closing full stop; a conversion error quotes the rejected
// operand byte for byte: "'<text>' ist kein gültiger Gleitkommawert".
void appendMessage(std::string& out, ErrorClass error, std::string_view rejectedText = {});

// The same message as a string of its own.
std::string messageOf(ErrorClass error, std::string_view rejectedText = {});

// The text of an error report: the message with a closing full stop, unless it is empty or its
// last character sorts at or before "." as a one-character string (so a message already ending
// in ".", "!", ")" or a blank keeps its end). Compared byte-wise: the bytes of a UTF-8 sequence
// sort after ".", so a message ending in "ü" gets its full stop too.
std::string reportText(std::string_view message);

}  // namespace calc

// SPDX-License-Identifier: MIT
// The errors a calculation can raise. The core reports them as values (an ErrorClass in an
// Outcome, calc/outcome.h); the window turns one into the matching exception below and shows it
// as an error report with its message. The class names are what the batch evaluator reports,
// so they are part of the interface.
//
//   Exception
//   ├─ EConvertError                 an operand text that is not a number
//   ├─ EAbort                        silent: dropped by the error report
//   └─ EExternal
//      ├─ EMathError
//      │  ├─ EOverflow               "Gleitkommaüberlauf"
//      │  ├─ EZeroDivide             "Gleitkommadivision durch Null"
//      │  └─ EInvalidOp              "Ungültige Gleitkommaoperation"
//      └─ EIntError
//         ├─ EDivByZero              "Division durch Null"
//         └─ EIntOverflow            "Integerüberlauf"
//
// Messages are UTF-8 and carry no closing full stop; the error report adds it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace calc {

// The errors the six operations report, one per exception class below.
enum class ErrorClass : std::uint8_t {
    ConvertError,  // EConvertError: an operand text that is no number
    Overflow,      // EOverflow
    ZeroDivide,    // EZeroDivide
    InvalidOp,     // EInvalidOp
    DivByZero,     // EDivByZero
    IntOverflow,   // EIntOverflow
};

// "EConvertError", "EOverflow", …; the view is of a literal, so data() ends in a NUL.
std::string_view className(ErrorClass error) noexcept;

// Appends the German message without its closing full stop. Only a conversion error quotes a
// text, the rejected operand byte for byte: "'<text>' ist kein gültiger Gleitkommawert".
void appendMessage(std::string& out, ErrorClass error, std::string_view rejectedText = {});

// The same message as a string of its own.
std::string messageOf(ErrorClass error, std::string_view rejectedText = {});

// Throws the exception of the class, with exactly the message appendMessage gives.
[[noreturn]] void raise(ErrorClass error, std::string_view rejectedText);

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* className() const noexcept { return "Exception"; }

private:
    std::string message_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    // "'<text>' ist kein gültiger Gleitkommawert", quoting the text byte for byte.
    static EConvertError notAFloat(std::string_view text);
    const char* className() const noexcept override
    {
        return calc::className(ErrorClass::ConvertError).data();
    }
};

class EAbort : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EAbort"; }
};

class EExternal : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EExternal"; }
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
    const char* className() const noexcept override { return "EMathError"; }
};

class EIntError : public EExternal {
public:
    using EExternal::EExternal;
    const char* className() const noexcept override { return "EIntError"; }
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(messageOf(ErrorClass::Overflow)) {}
    const char* className() const noexcept override { return calc::className(ErrorClass::Overflow).data(); }
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(messageOf(ErrorClass::ZeroDivide)) {}
    const char* className() const noexcept override { return calc::className(ErrorClass::ZeroDivide).data(); }
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(messageOf(ErrorClass::InvalidOp)) {}
    const char* className() const noexcept override { return calc::className(ErrorClass::InvalidOp).data(); }
};

class EDivByZero : public EIntError {
public:
    EDivByZero() : EIntError(messageOf(ErrorClass::DivByZero)) {}
    const char* className() const noexcept override { return calc::className(ErrorClass::DivByZero).data(); }
};

class EIntOverflow : public EIntError {
public:
    EIntOverflow() : EIntError(messageOf(ErrorClass::IntOverflow)) {}
    const char* className() const noexcept override { return calc::className(ErrorClass::IntOverflow).data(); }
};

// The text of an error report: the message with a closing full stop, unless it is empty or its
// last character sorts at or before "." as a one-character string (so a message already ending
// in ".", "!", ")" or a blank keeps its end). Compared byte-wise: the bytes of a UTF-8 sequence
// sort after ".", so a message ending in "ü" gets its full stop too.
std::string reportText(std::string_view message);

}  // namespace calc

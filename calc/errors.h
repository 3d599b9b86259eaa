// The errors a calculation can raise. Every failure is one of these, thrown as an exception and
// shown to the user as an error report with its message; the class names are what the batch
// evaluator reports, so they are part of the interface.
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

#include <exception>
#include <string>
#include <string_view>

namespace calc {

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
    const char* className() const noexcept override { return "EConvertError"; }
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
    EOverflow() : EMathError("Gleitkommaüberlauf") {}
    const char* className() const noexcept override { return "EOverflow"; }
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Gleitkommadivision durch Null") {}
    const char* className() const noexcept override { return "EZeroDivide"; }
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Ungültige Gleitkommaoperation") {}
    const char* className() const noexcept override { return "EInvalidOp"; }
};

class EDivByZero : public EIntError {
public:
    EDivByZero() : EIntError("Division durch Null") {}
    const char* className() const noexcept override { return "EDivByZero"; }
};

class EIntOverflow : public EIntError {
public:
    EIntOverflow() : EIntError("Integerüberlauf") {}
    const char* className() const noexcept override { return "EIntOverflow"; }
};

// The text of an error report: the message with a closing full stop, unless it is empty or its
// last character sorts at or before "." as a one-character string (so a message already ending
// in ".", "!", ")" or a blank keeps its end). Compared byte-wise: the bytes of a UTF-8 sequence
// sort after ".", so a message ending in "ü" gets its full stop too.
std::string reportText(std::string_view message);

}  // namespace calc

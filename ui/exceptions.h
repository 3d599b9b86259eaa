// SPDX-License-Identifier: MIT
// The errors as the window's event loop carries them: a failed operation leaves its handler as
// an exception of the class that names the error, and the application's default handler shows
// its message. The calculation itself reports errors as values (calc::Outcome); raise() turns
// one into its exception, at the one place where a handler meets a failure.
//
//   Exception
//   ├─ EConvertError                 an operand text that is not a number
//   ├─ EAbort                        silent: dropped by the default handler
//   └─ EExternal
//      ├─ EMathError
//      │  ├─ EOverflow
//      │  ├─ EZeroDivide
//      │  └─ EInvalidOp
//      └─ EIntError
//         ├─ EDivByZero
//         └─ EIntOverflow
#pragma once

#include "calc/errors.h"
#include "calc/outcome.h"

#include <exception>
#include <string>

namespace ui {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* className() const noexcept { return "Exception"; }

private:
    std::string message_;
};

#define RECHNER_EXCEPTION_CLASS(Name, Base)                                                        \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* className() const noexcept override { return #Name; }                         \
    }

RECHNER_EXCEPTION_CLASS(EConvertError, Exception);
RECHNER_EXCEPTION_CLASS(EAbort, Exception);
RECHNER_EXCEPTION_CLASS(EExternal, Exception);
RECHNER_EXCEPTION_CLASS(EMathError, EExternal);
RECHNER_EXCEPTION_CLASS(EIntError, EExternal);
RECHNER_EXCEPTION_CLASS(EOverflow, EMathError);
RECHNER_EXCEPTION_CLASS(EZeroDivide, EMathError);
RECHNER_EXCEPTION_CLASS(EInvalidOp, EMathError);
RECHNER_EXCEPTION_CLASS(EDivByZero, EIntError);
RECHNER_EXCEPTION_CLASS(EIntOverflow, EIntError);

#undef RECHNER_EXCEPTION_CLASS

// Throws the failure's exception, with the calculation's message for it.
[[noreturn]] void raise(const calc::Outcome& failure);

// The result text of a success; a failure is raised.
std::string resultOrRaise(const calc::Outcome& outcome);

}  // namespace ui

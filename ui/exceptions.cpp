// SPDX-License-Identifier: MIT
#include "ui/exceptions.h"

#include <cstdlib>

namespace ui {

void raise(const calc::Outcome& failure)
{
    std::string message = failure.message();
    // Each error class maps to exactly one exception class, which carries the failure's own
    // message.
    switch (failure.error()) {
    case calc::ErrorClass::ConvertError: throw EConvertError(std::move(message));
    case calc::ErrorClass::Overflow: throw EOverflow(std::move(message));
    case calc::ErrorClass::ZeroDivide: throw EZeroDivide(std::move(message));
    case calc::ErrorClass::InvalidOp: throw EInvalidOp(std::move(message));
    case calc::ErrorClass::DivByZero: throw EDivByZero(std::move(message));
    case calc::ErrorClass::IntOverflow: throw EIntOverflow(std::move(message));
    }
    // Reached only for a value outside the listed enumerators, since every case throws. Aborting
    // keeps the [[noreturn]] promise.
    std::abort();
}

std::string resultOrRaise(const calc::Outcome& outcome)
{
    // A failure throws here, so text() is read only from a success.
    if (!outcome.ok())
        raise(outcome);
    return std::string(outcome.text());
}

}  // namespace ui

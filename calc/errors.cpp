// SPDX-License-Identifier: MIT
#include "calc/errors.h"

namespace calc {

namespace {

constexpr std::string_view kNotAFloat = "' ist kein gültiger Gleitkommawert";

std::string_view fixedMessage(ErrorClass error) noexcept
{
    switch (error) {
    case ErrorClass::ConvertError: break;
    case ErrorClass::Overflow: return "Gleitkommaüberlauf";
    case ErrorClass::ZeroDivide: return "Gleitkommadivision durch Null";
    case ErrorClass::InvalidOp: return "Ungültige Gleitkommaoperation";
    case ErrorClass::DivByZero: return "Division durch Null";
    case ErrorClass::IntOverflow: return "Integerüberlauf";
    }
    return {};
}

}  // namespace

std::string_view className(ErrorClass error) noexcept
{
    switch (error) {
    case ErrorClass::ConvertError: return "EConvertError";
    case ErrorClass::Overflow: return "EOverflow";
    case ErrorClass::ZeroDivide: return "EZeroDivide";
    case ErrorClass::InvalidOp: return "EInvalidOp";
    case ErrorClass::DivByZero: return "EDivByZero";
    case ErrorClass::IntOverflow: return "EIntOverflow";
    }
    return "Exception";
}

void appendMessage(std::string& out, ErrorClass error, std::string_view rejectedText)
{
    if (error != ErrorClass::ConvertError) {
        out += fixedMessage(error);
        return;
    }
    out.reserve(out.size() + rejectedText.size() + 1 + kNotAFloat.size());
    out += '\'';
    out += rejectedText;
    out += kNotAFloat;
}

std::string messageOf(ErrorClass error, std::string_view rejectedText)
{
    std::string message;
    appendMessage(message, error, rejectedText);
    return message;
}

void raise(ErrorClass error, std::string_view rejectedText)
{
    switch (error) {
    case ErrorClass::ConvertError: throw EConvertError::notAFloat(rejectedText);
    case ErrorClass::Overflow: throw EOverflow();
    case ErrorClass::ZeroDivide: throw EZeroDivide();
    case ErrorClass::InvalidOp: throw EInvalidOp();
    case ErrorClass::DivByZero: throw EDivByZero();
    case ErrorClass::IntOverflow: throw EIntOverflow();
    }
    throw Exception(messageOf(error, rejectedText));
}

EConvertError EConvertError::notAFloat(std::string_view text)
{
    return EConvertError(messageOf(ErrorClass::ConvertError, text));
}

std::string reportText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

}  // namespace calc

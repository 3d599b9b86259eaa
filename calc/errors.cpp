// SPDX-License-Identifier: MIT
#include "calc/errors.h"

#include <cstdlib>

namespace calc {

namespace {

// Rows are looked up by the enumeration value, so each row must sit at the index of its
// ErrorClass. The check below fails the build otherwise, so a new class needs its row at the
// matching position.
constexpr ErrorDescription kErrors[] = {
    {ErrorClass::ConvertError, "EConvertError", "'%s' ist kein gültiger Gleitkommawert"},
    {ErrorClass::Overflow, "EOverflow", "Gleitkommaüberlauf"},
    {ErrorClass::ZeroDivide, "EZeroDivide", "Gleitkommadivision durch Null"},
    {ErrorClass::InvalidOp, "EInvalidOp", "Ungültige Gleitkommaoperation"},
    {ErrorClass::DivByZero, "EDivByZero", "Division durch Null"},
    {ErrorClass::IntOverflow, "EIntOverflow", "Integerüberlauf"},
};

constexpr bool inEnumerationOrder()
{
    for (std::size_t i = 0; i < std::size(kErrors); ++i) {
        if (static_cast<std::size_t>(kErrors[i].error) != i)
            return false;
    }
    return true;
}
static_assert(inEnumerationOrder());

const ErrorDescription& describe(ErrorClass error) noexcept
{
    const auto index = static_cast<std::size_t>(error);
    // A value outside the table ends the program, for example an ErrorClass cast from 6, since the
    // function is noexcept and has no error to return.
    if (index >= std::size(kErrors))
        std::abort();
    return kErrors[index];
}

}  // namespace

std::span<const ErrorDescription> errorTable() noexcept
{
    return kErrors;
}

std::string_view className(ErrorClass error) noexcept
{
    return describe(error).className;
}

void appendMessage(std::string& out, ErrorClass error, std::string_view rejectedText)
{
    const std::string_view message = describe(error).message;
    // Only the first "%s" is replaced. A message without one goes out whole, and rejectedText is
    // then ignored.
    const std::size_t placeholder = message.find("%s");
    if (placeholder == std::string_view::npos) {
        out += message;
        return;
    }
    out.reserve(out.size() + message.size() - 2 + rejectedText.size());
    out += message.substr(0, placeholder);
    out += rejectedText;
    out += message.substr(placeholder + 2);
}

std::string messageOf(ErrorClass error, std::string_view rejectedText)
{
    std::string message;
    appendMessage(message, error, rejectedText);
    return message;
}

std::string reportText(std::string_view message)
{
    std::string text(message);
    // Without the unsigned cast, a signed char would make UTF-8 bytes negative and sort them
    // before '.'.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

}  // namespace calc

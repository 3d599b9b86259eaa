// SPDX-License-Identifier: MIT
#include "calc/operations.h"

#include "calc/operands.h"
#include "calc/read/read_extended.h"
#include "calc/write/write_general.h"
#include "calc/write/write_pattern.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace calc {

namespace {

// One operand, or the failure that making it ended with.
template <typename T>
struct Operand {
    T value{};
    std::optional<Outcome> failure;
};

Operand<float> singleOperand(std::string_view text, NumberFormat format) noexcept
{
    const std::optional<Extended> value = readExtended(text, format);
    if (!value)
        return {0, Outcome::failure(ErrorClass::ConvertError, text)};
    const std::optional<float> single = toSingle(*value);
    if (!single)
        return {0, Outcome::failure(ErrorClass::Overflow)};
    return {*single, std::nullopt};
}

Operand<std::int32_t> intOperand(std::string_view text, NumberFormat format) noexcept
{
    const std::optional<Extended> value = readExtended(text, format);
    if (!value)
        return {0, Outcome::failure(ErrorClass::ConvertError, text)};
    return {toIntOperand(*value), std::nullopt};
}

// Single-precision arithmetic rounds the exact result once, which is what the extended
// intermediate followed by one rounding gives too. A rounded result of infinity means the
// exact magnitude reached the overflow boundary.
Outcome singleResult(float result, NumberFormat format) noexcept
{
    if (std::isinf(result))
        return Outcome::failure(ErrorClass::Overflow);
    return Outcome::result(writePattern(fromSingle(result), format));
}

// x1 is read and range-checked completely before x2 is looked at.
template <typename Compute>
Outcome realOperation(std::string_view x1, std::string_view x2, NumberFormat format,
                      Compute compute) noexcept
{
    const Operand<float> a = singleOperand(x1, format);
    if (a.failure)
        return *a.failure;
    const Operand<float> b = singleOperand(x2, format);
    if (b.failure)
        return *b.failure;
    return compute(a.value, b.value);
}

template <typename Compute>
Outcome intOperation(std::string_view x1, std::string_view x2, NumberFormat format,
                     Compute compute) noexcept
{
    const Operand<std::int32_t> a = intOperand(x1, format);
    if (a.failure)
        return *a.failure;
    const Operand<std::int32_t> b = intOperand(x2, format);
    if (b.failure)
        return *b.failure;
    if (b.value == 0)
        return Outcome::failure(ErrorClass::DivByZero);
    // The quotient 2^31 does not fit; the remainder would be 0 but is refused the same way.
    if (a.value == INT32_MIN && b.value == -1)
        return Outcome::failure(ErrorClass::IntOverflow);
    return compute(a.value, b.value);
}

}  // namespace

Outcome sum(std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    return realOperation(x1, x2, format, [format](float a, float b) { return singleResult(a + b, format); });
}

Outcome difference(std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    return realOperation(x1, x2, format, [format](float a, float b) { return singleResult(a - b, format); });
}

Outcome product(std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    return realOperation(x1, x2, format, [format](float a, float b) { return singleResult(a * b, format); });
}

Outcome realQuotient(std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    return realOperation(x1, x2, format, [format](float a, float b) {
        if (b == 0.0f)
            return Outcome::failure(a == 0.0f ? ErrorClass::InvalidOp : ErrorClass::ZeroDivide);
        return singleResult(a / b, format);
    });
}

Outcome intQuotient(std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    return intOperation(x1, x2, format, [format](std::int32_t a, std::int32_t b) {
        return Outcome::result(writeGeneral(fromInteger(a / b), format));
    });
}

Outcome intRemainder(std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    return intOperation(x1, x2, format, [format](std::int32_t a, std::int32_t b) {
        // Shown through single precision: remainders beyond 2^24 lose their low bits.
        const float remainder = static_cast<float>(a % b);
        return Outcome::result(writeGeneral(fromSingle(remainder), format));
    });
}

Outcome calculate(Operation op, std::string_view x1, std::string_view x2, NumberFormat format) noexcept
{
    switch (op) {
    case Operation::Sum: return sum(x1, x2, format);
    case Operation::Difference: return difference(x1, x2, format);
    case Operation::Product: return product(x1, x2, format);
    case Operation::RealQuotient: return realQuotient(x1, x2, format);
    case Operation::IntQuotient: return intQuotient(x1, x2, format);
    case Operation::IntRemainder: return intRemainder(x1, x2, format);
    }
    std::abort();  // not an Operation at all: a caller's fault, not the user's
}

}  // namespace calc

#include "calc/operations.h"

#include "calc/conversion.h"
#include "calc/errors.h"
#include "calc/operands.h"

#include <cmath>
#include <cstdint>

namespace calc {

namespace {

struct SingleOperands {
    float x1;
    float x2;
};

// x1 is read and range-checked completely before x2 is looked at.
SingleOperands readSingles(std::string_view x1, std::string_view x2)
{
    const float first = toSingle(readExtended(x1));
    return {first, toSingle(readExtended(x2))};
}

struct IntOperands {
    std::int32_t x1;
    std::int32_t x2;
};

IntOperands readIntegers(std::string_view x1, std::string_view x2)
{
    const std::int32_t first = toIntOperand(readExtended(x1));
    const std::int32_t second = toIntOperand(readExtended(x2));
    if (second == 0)
        throw EDivByZero();
    // The quotient 2^31 does not fit; the remainder would be 0 but is refused the same way.
    if (first == INT32_MIN && second == -1)
        throw EIntOverflow();
    return {first, second};
}

// Single-precision arithmetic rounds the exact result once, which is what the extended
// intermediate followed by one rounding gives too. A rounded result of infinity means the
// exact magnitude reached the overflow boundary.
std::string writeSingleResult(float result)
{
    if (std::isinf(result))
        throw EOverflow();
    return writePattern(static_cast<long double>(result));
}

}  // namespace

std::string sum(std::string_view x1, std::string_view x2)
{
    const auto [a, b] = readSingles(x1, x2);
    return writeSingleResult(a + b);
}

std::string difference(std::string_view x1, std::string_view x2)
{
    const auto [a, b] = readSingles(x1, x2);
    return writeSingleResult(a - b);
}

std::string product(std::string_view x1, std::string_view x2)
{
    const auto [a, b] = readSingles(x1, x2);
    return writeSingleResult(a * b);
}

std::string realQuotient(std::string_view x1, std::string_view x2)
{
    const auto [a, b] = readSingles(x1, x2);
    if (b == 0.0f) {
        if (a == 0.0f)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return writeSingleResult(a / b);
}

std::string intQuotient(std::string_view x1, std::string_view x2)
{
    const auto [a, b] = readIntegers(x1, x2);
    return writeGeneral(static_cast<long double>(a / b));
}

std::string intRemainder(std::string_view x1, std::string_view x2)
{
    const auto [a, b] = readIntegers(x1, x2);
    // Shown through single precision: remainders beyond 2^24 lose their low bits.
    const float remainder = static_cast<float>(a % b);
    return writeGeneral(static_cast<long double>(remainder));
}

std::string calculate(Operation op, std::string_view x1, std::string_view x2)
{
    switch (op) {
    case Operation::Sum: return sum(x1, x2);
    case Operation::Difference: return difference(x1, x2);
    case Operation::Product: return product(x1, x2);
    case Operation::RealQuotient: return realQuotient(x1, x2);
    case Operation::IntQuotient: return intQuotient(x1, x2);
    case Operation::IntRemainder: return intRemainder(x1, x2);
    }
    throw Exception("unknown operation");
}

std::optional<Operation> operationFromSymbol(std::string_view symbol) noexcept
{
    if (symbol == "+") return Operation::Sum;
    if (symbol == "-") return Operation::Difference;
    if (symbol == "*") return Operation::Product;
    if (symbol == "/") return Operation::RealQuotient;
    if (symbol == "div") return Operation::IntQuotient;
    if (symbol == "mod") return Operation::IntRemainder;
    return std::nullopt;
}

}  // namespace calc

// The six operations of the calculator. Each takes the two operand texts exactly as the user
// typed them and returns the text for the output field, or throws one of the errors of
// calc/errors.h. x1 is always read and checked before x2 is looked at, so the first failing
// step decides which error the user sees.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Single precision, result written with the pattern "0.00".
std::string sum(std::string_view x1, std::string_view x2);
std::string difference(std::string_view x1, std::string_view x2);
std::string product(std::string_view x1, std::string_view x2);
std::string realQuotient(std::string_view x1, std::string_view x2);

// Truncated 32-bit integers, result written in the general form.
std::string intQuotient(std::string_view x1, std::string_view x2);
std::string intRemainder(std::string_view x1, std::string_view x2);

enum class Operation { Sum, Difference, Product, RealQuotient, IntQuotient, IntRemainder };

std::string calculate(Operation op, std::string_view x1, std::string_view x2);

// The operation's symbol as the batch evaluator spells it: "+", "-", "*", "/", "div", "mod".
std::optional<Operation> operationFromSymbol(std::string_view symbol) noexcept;

}  // namespace calc

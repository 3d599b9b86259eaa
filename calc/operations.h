// SPDX-License-Identifier: MIT
// The six operations of the calculator. Each takes the two operand texts exactly as the user
// typed them and gives the text for the output field or the error it ended with (an Outcome);
// none throws. x1 is always read and checked before x2 is looked at, so the first failing step
// decides which error the user sees.
#pragma once

#include "calc/number_format.h"
#include "calc/outcome.h"

#include <string_view>

namespace calc {

// Single precision, result written with the pattern "0.00".
Outcome sum(std::string_view x1, std::string_view x2, NumberFormat format) noexcept;
Outcome difference(std::string_view x1, std::string_view x2, NumberFormat format) noexcept;
Outcome product(std::string_view x1, std::string_view x2, NumberFormat format) noexcept;
Outcome realQuotient(std::string_view x1, std::string_view x2, NumberFormat format) noexcept;

// Truncated 32-bit integers, result written in the general form.
Outcome intQuotient(std::string_view x1, std::string_view x2, NumberFormat format) noexcept;
Outcome intRemainder(std::string_view x1, std::string_view x2, NumberFormat format) noexcept;

enum class Operation { Sum, Difference, Product, RealQuotient, IntQuotient, IntRemainder };

Outcome calculate(Operation op, std::string_view x1, std::string_view x2,
                  NumberFormat format) noexcept;

}  // namespace calc

// SPDX-License-Identifier: MIT
// Writing a result of the four real operations: the pattern "0.00".
#pragma once

#include "calc/number_format.h"
#include "calc/numeric/extended.h"
#include "calc/result_text.h"
#include "calc/write/significant_digits.h"

namespace calc {

// All integer digits, the separator, two decimals, rounded half away from zero after a first
// rounding to 18 significant digits; "-" only before a value that does not round to zero. From
// 10^18 on (19 or more integer digits after the first rounding) the general form.
ResultText writePattern(const Extended& value, NumberFormat format) noexcept;

// The same from the value's 18 significant digits: the way every value can take, and the one
// the usual values are checked against.
ResultText writePatternFromDigits(const SignificantDigits& digits, NumberFormat format) noexcept;

}  // namespace calc

// SPDX-License-Identifier: MIT
// Writing a result of the two integer operations: the general form with 15 significant digits.
#pragma once

#include "calc/number_format.h"
#include "calc/numeric/extended.h"
#include "calc/result_text.h"
#include "calc/write/significant_digits.h"

namespace calc {

// The 18-digit rounding, then 15 digits by the 16th, trailing zeros dropped. Plain notation for
// decimal exponents (value = 0.d1d2… × 10^E) from -3 to 15, otherwise "E" notation ("1E15",
// "-1,5E-7"); a zero of either sign is "0".
ResultText writeGeneral(const Extended& value, NumberFormat format) noexcept;

// The same from the value's 18-digit rounding, for a writer that has made it already.
ResultText writeGeneral(const SignificantDigits& sd, NumberFormat format) noexcept;

}  // namespace calc

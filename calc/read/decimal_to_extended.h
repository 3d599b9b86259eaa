// SPDX-License-Identifier: MIT
// Second stage of reading: the scanned digits and their scale become an extended value,
// correctly rounded, or are rejected by the range rule.
#pragma once

#include "calc/numeric/extended.h"
#include "calc/read/decimal_text.h"

#include <optional>

namespace calc {

// The scanned value N × 10^scale rounded to nearest, ties to even, to the extended format; the
// sign is applied last, so a zero mantissa with "-" gives negative zero. Values too small become
// subnormals or zero. Empty when the value exceeds the extended range, and also when the
// mantissa's digits taken as one integer do, whatever the exponent: the digits are accumulated
// as one integer before they are scaled.
std::optional<Extended> decimalToExtended(const DecimalText& number) noexcept;

}  // namespace calc

// The quick ways from decimal digits to an extended value, in 128-bit integers: exact when the
// digits times the power of ten fit, otherwise the leading digits times a rounded power with a
// known error margin. Undecided only for values within a hair of a midpoint between two
// neighbouring extended values; then the exact way (exact_decimal.h) has to decide.
#pragma once

#include "calc/read/decimal_significand.h"
#include "calc/read/wide_rounding.h"

#include <cstdint>

namespace calc {

// The digits of s times 10^scale (s nonzero, |scale + s.count| below 5000).
WideRounding roundDecimalIn128Bits(const DecimalSignificand& s, std::int64_t scale) noexcept;

}  // namespace calc

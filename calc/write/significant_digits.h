// SPDX-License-Identifier: MIT
// First stage of both result writers: the exact decimal value of an extended value, rounded
// once to 18 significant digits with ties to even. The writers then round this digit string a
// second time (at the hundredths, or to 15 digits), looking only at the next digit.
#pragma once

#include "calc/numeric/extended.h"

namespace calc {

inline constexpr int kSignificantDigits = 18;

// value = (negative ? -1 : 1) × 0.d1d2…d18 × 10^exponent, digits as the characters '0'…'9'
// with d1 != '0'. For a zero only `negative` is meaningful (digits all '0', exponent 0).
struct SignificantDigits {
    bool negative;
    bool zero;
    char digits[kSignificantDigits];
    int exponent;
};

// Exact for every value, subnormals included.
SignificantDigits significantDigits(const Extended& value) noexcept;

}  // namespace calc

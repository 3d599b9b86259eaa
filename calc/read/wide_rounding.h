// Rounding a 128-bit binary number to the extended format, nearest with ties to even, when the
// number is exact or known to within a margin. Shared by the quick ways of reading.
#pragma once

#include "calc/numeric/extended.h"
#include "calc/numeric/uint128.h"

#include <cstdint>

namespace calc {

struct WideRounding {
    enum class Outcome { Value, Overflow, Undecided };
    Outcome outcome;
    Extended value;  // nonnegative, for Outcome::Value
};

// mantissa × 2^exponent (mantissa's top bit set) rounded to the extended format, subnormals
// included. With margin 0 the number is exact and a tie goes to the even neighbour; otherwise
// the exact value lies within `margin` units of the mantissa's last bit, and a number that
// close to a midpoint between two neighbours, or too small for the margin to tell, stays
// undecided.
WideRounding roundWide(UInt128 mantissa, std::int64_t exponent, UInt128 margin) noexcept;

}  // namespace calc

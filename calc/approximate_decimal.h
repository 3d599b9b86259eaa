// The middle way from decimal digits to an extended value: 128-bit arithmetic with a known
// error bound. It decides the rounding unless the value lies too close to a midpoint between
// two neighbouring extended values; then the exact path has to.
#pragma once

#include "calc/extended_binary.h"

#include <cstdint>

namespace calc {

struct ApproximateRounding {
    enum class Outcome { Value, Overflow, Undecided };
    Outcome outcome;
    Binary value;  // for Outcome::Value
};

// Rounds word * 10^scale (word nonzero, |scale| below 8192) to nearest, ties to even. The
// word holds the leading 38 digits, or all of them when there are fewer: with only 19 the
// cut-off digits alone would often move the value by an ulp. With 38 they move it by less
// than 10^-37 relatively, which the error margin covers.
ApproximateRounding roundDecimalApproximately(unsigned __int128 word, std::int64_t scale);

}  // namespace calc

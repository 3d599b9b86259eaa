// SPDX-License-Identifier: MIT
// Reading an operand text: blanks (0x20), optional sign, mantissa with the decimal separator,
// optional exponent, blanks. The stages, one per file in this folder: decimal_text (the grammar
// and the digits that carry the value, in one pass), decimal_to_extended (the range rule and the
// rounding, by decimal_in_128_bits or exact_decimal). Short plain texts, most operands, are read
// in one pass of their own before either stage (read_extended.cpp).
#pragma once

#include "calc/number_format.h"
#include "calc/numeric/extended.h"

#include <optional>
#include <string_view>

namespace calc {

// Correctly rounded to the extended format; values too small become subnormals or zero. Empty
// for a text that does not match, and for one whose value, or whose mantissa digits taken as
// one integer, exceeds the extended range. Independent of the C library's locale.
std::optional<Extended> readExtended(std::string_view text, NumberFormat format) noexcept;

}  // namespace calc

// Conversions between operand/result texts and extended values (`long double`, the 80-bit
// extended format). All of them take the decimal separator from the format passed in and none
// depends on the C library's current locale.
#pragma once

#include "calc/number_format.h"
#include "calc/result_text.h"

#include <optional>
#include <string_view>

namespace calc {

// Reads an operand text: blanks (0x20), optional sign, mantissa with the decimal separator,
// optional exponent, blanks. Correctly rounded to the extended format; values too small become
// subnormals or zero. Empty for a text that does not match, and for one whose value, or whose
// mantissa digits taken as one integer, exceeds the extended range.
std::optional<long double> readExtended(std::string_view text, NumberFormat format) noexcept;

// Writes with the pattern "0.00": two decimals, rounded half away from zero after a first
// rounding to 18 significant digits; from 10^18 on the general form below. "NAN", "INF", "-INF".
ResultText writePattern(long double value, NumberFormat format) noexcept;

// Writes in the general form with 15 significant digits: plain notation for decimal exponents
// from -3 to 15, otherwise "E" notation ("1E15", "-1,5E-7").
ResultText writeGeneral(long double value, NumberFormat format) noexcept;

}  // namespace calc

// SPDX-License-Identifier: MIT
// First stage of reading an operand text: matching the number grammar, which gives the text's
// parts as a DecimalText. Nothing is computed here; the digits are handed on as they stand.
#pragma once

#include <optional>
#include <string_view>

namespace calc {

// A text that matched the grammar. The views point into the scanned text.
struct DecimalText {
    bool negative = false;
    std::string_view integerDigits;   // digits before the separator, leading zeros included
    std::string_view fractionDigits;  // digits after the separator
    // The exponent part as written. Its digits are taken only while the value read so far is
    // below 500, so it never leaves -4999..4999.
    int exponent = 0;
};

// Matches the whole text: blanks (0x20 only), an optional sign directly before the mantissa,
// digits with at most one `separator`, at least one digit or the separator, an optional
// exponent ("e"/"E", optional sign, digits, none meaning 0), blanks. Anything else, including
// a digit the exponent cap leaves over, is no match.
std::optional<DecimalText> scanDecimalText(std::string_view text, char separator) noexcept;

}  // namespace calc

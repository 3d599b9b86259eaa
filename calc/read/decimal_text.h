// SPDX-License-Identifier: MIT
// First stage of reading an operand text: matching the number grammar, in one pass over the
// text that also finds what carries the value, the digits from the first to the last nonzero
// one, and the power of ten that scales them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace calc {

// A text that matched the grammar, reduced to its value: (negative ? −1 : 1) × N × 10^scale,
// where N is the integer the digits of head followed by those of tail spell. The digits may
// straddle the separator; the views point into the scanned text.
struct DecimalText {
    bool negative = false;
    std::string_view head;       // N's digits before the separator
    std::string_view tail;       // N's digits after it
    std::int64_t count = 0;      // head.size() + tail.size(); 0 for a zero mantissa
    std::int64_t scale = 0;      // from the exponent, which the scan caps to −4999..4999
    // How many digits the mantissa has as one integer (separator left out), from its first
    // nonzero digit on: N's count and the zeros that follow it in the text.
    std::int64_t integerDigits = 0;
    std::uint64_t leading = 0;   // N's first min(count, 19) digits as one number
};

// Matches the whole text: blanks (0x20 only), an optional sign directly before the mantissa,
// digits with at most one `separator`, at least one digit or the separator, an optional
// exponent ("e"/"E", optional sign, digits, none meaning 0), blanks. Anything else, including
// an exponent digit taken once the exponent has reached 500, is no match.
std::optional<DecimalText> scanDecimalText(std::string_view text, char separator) noexcept;

// `n` of N's digits (at most 19), after its first `skip`, as one number.
std::uint64_t digitsOf(const DecimalText& number, std::int64_t skip, std::int64_t n) noexcept;

}  // namespace calc

// SPDX-License-Identifier: MIT
// Second stage of reading: the mantissa digits reduced to what carries their value, from the
// first to the last nonzero digit, with the power of ten that scales them.
#pragma once

#include "calc/numeric/uint128.h"
#include "calc/read/decimal_text.h"

#include <cstdint>
#include <string_view>

namespace calc {

// value = (the digits of head followed by those of tail, as one integer) × 10^scale. The
// digits may straddle the separator; count is 0 for a zero mantissa.
struct DecimalSignificand {
    std::string_view head;           // from the integer part
    std::string_view tail;           // from the fraction part
    std::int64_t count = 0;          // head.size() + tail.size()
    std::int64_t trailingZeros = 0;  // zeros after the last nonzero digit, up to the exponent
    std::int64_t scale = 0;
};

DecimalSignificand significandOf(const DecimalText& number) noexcept;

// A uint64 holds any 19 decimal digits, two of them any 38.
inline constexpr std::int64_t kWordDigits = 19;
inline constexpr std::int64_t kWideWordDigits = 38;

// The leading digits as one integer, at most kWordDigits of them, after skipping `skip`.
std::uint64_t leadingWord(const DecimalSignificand& s, std::int64_t digits,
                          std::int64_t skip = 0) noexcept;

// The leading digits as one integer, at most kWideWordDigits of them; with fewer, all of them.
UInt128 leadingWideWord(const DecimalSignificand& s, std::int64_t digits) noexcept;

}  // namespace calc

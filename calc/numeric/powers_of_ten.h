// SPDX-License-Identifier: MIT
// Powers of ten for both directions: exact ones as 128-bit integers, and rounded ones as
// 128-bit mantissas for the scales reading meets. tests/calc/powers_of_ten_test.cpp recomputes
// every rounded entry with exact big integers.
#pragma once

#include "calc/numeric/uint128.h"
#include "calc/numeric/wide_binary.h"

#include <array>
#include <cstdint>

namespace calc {

// 10^0 to 10^38, all that fit in 128 bits.
inline constexpr std::array<UInt128, 39> kExactPowersOfTen = [] {
    std::array<UInt128, 39> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 10;
    return table;
}();

// 10^k for k from -kDirectPowers to kDirectPowers, each rounded to nearest in 128 bits:
// operands as people write them need one of these and a single multiplication.
inline constexpr int kDirectPowers = 127;
extern const WideBinary kRoundedPowersOfTen[2 * kDirectPowers + 1];

// 10^(128 × 2^j) and 10^-(128 × 2^j) for j from 0 to 5, rounded the same way, for the larger
// scales.
inline constexpr int kLargePowerSteps = 6;
extern const WideBinary kRoundedLargePowersOfTen[kLargePowerSteps];
extern const WideBinary kRoundedLargeNegativePowersOfTen[kLargePowerSteps];

// 10^scale for |scale| below 8192: one rounded entry for scales up to 127, times at most six
// large ones beyond. Relative error below 13 × 2^-128 (7 roundings of entries, 6 cut-offs);
// below 2^-128 for |scale| up to 127.
WideBinary largeRoundedPowerOfTen(std::int64_t scale) noexcept;

inline WideBinary roundedPowerOfTen(std::int64_t scale) noexcept
{
    if (scale >= -kDirectPowers && scale <= kDirectPowers)
        return kRoundedPowersOfTen[scale + kDirectPowers];
    return largeRoundedPowerOfTen(scale);
}

}  // namespace calc

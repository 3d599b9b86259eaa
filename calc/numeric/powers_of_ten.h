// SPDX-License-Identifier: MIT
// Powers of ten for both directions: exact ones as 128-bit integers, and rounded ones as
// 128-bit mantissas for the scales reading meets. The rounded ones are written by
// tests/calc/make-powers-of-ten.py, and tests/calc/powers_of_ten_test.cpp recomputes every entry
// with exact big integers.
#pragma once

#include "calc/numeric/uint128.h"
#include "calc/numeric/wide_binary.h"

#include <array>
#include <cstdint>

namespace calc {

// A uint64 holds any 19 decimal digits, a UInt128 any 38 (10^38 < 2^127).
inline constexpr std::int64_t kWordDigits = 19;
inline constexpr std::int64_t kWideWordDigits = 38;

// 10^0 to 10^38, all that fit in 128 bits.
inline constexpr std::array<UInt128, kWideWordDigits + 1> kExactPowersOfTen = [] {
    std::array<UInt128, kWideWordDigits + 1> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 10;
    return table;
}();

// 5^0 to 5^27, all that fit in 64 bits: the odd part of a power of ten, for the exact ways of
// reading and writing.
inline constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 5;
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

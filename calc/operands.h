// SPDX-License-Identifier: MIT
// Between the extended format and the operand and result types the operations compute with:
// single precision (IEEE binary32, `float`) and 32-bit integers. All in integer arithmetic on
// the values' bits, so the results are the same on every target.
#pragma once

#include "calc/numeric/extended.h"

#include <cstdint>
#include <optional>

namespace calc {

// Rounds to single precision (nearest, ties to even). Empty (an overflow) when the magnitude
// would round beyond the largest single value, i.e. is 2^128 − 2^103 or more; smaller
// magnitudes become subnormals or zero silently, keeping their sign.
std::optional<float> toSingle(const Extended& value) noexcept;

// Truncates toward zero to a signed 64-bit integer (−2^63 for anything outside that range)
// and keeps the low 32 bits as two's complement. Never fails.
std::int32_t toIntOperand(const Extended& value) noexcept;

// Exact: every single value, subnormals included, and every 64-bit integer are extended values.
// A single NaN or infinity cannot reach here (the operations refuse them first).
Extended fromSingle(float value) noexcept;
Extended fromInteger(std::int64_t value) noexcept;

}  // namespace calc

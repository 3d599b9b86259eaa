// From an extended value to the operand types the operations compute with.
#pragma once

#include <cstdint>
#include <optional>

namespace calc {

// Rounds to single precision (nearest, ties to even). Empty (an overflow) when the magnitude
// would round beyond the largest single value, i.e. is 2^128 - 2^103 or more; smaller
// magnitudes become subnormals or zero silently.
std::optional<float> toSingle(long double value) noexcept;

// Truncates toward zero to a signed 64-bit integer (-2^63 for anything outside that range)
// and keeps the low 32 bits as two's complement. Never fails.
std::int32_t toIntOperand(long double value) noexcept;

}  // namespace calc

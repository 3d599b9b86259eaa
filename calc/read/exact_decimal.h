// SPDX-License-Identifier: MIT
// The slow and always right way from decimal digits to an extended value: big-integer
// arithmetic on the exact value, for what the quicker ways cannot decide.
#pragma once

#include "calc/numeric/extended.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace calc {

// The digits of head followed by those of tail, as one integer, times 10^scale, rounded to
// nearest, ties to even; nonnegative. Empty on overflow. The caller bounds the work: at most
// 4933 digits, and a value between 10^-4951 and 10^4933.
std::optional<Extended> roundDecimalExactly(std::string_view head, std::string_view tail,
                                            std::int64_t scale) noexcept;

}  // namespace calc

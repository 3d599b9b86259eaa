#include "calc/operands.h"

#include <cmath>

namespace calc {

std::optional<float> toSingle(long double value) noexcept
{
    // The rounding boundary between the largest single value (2^128 - 2^104) and infinity.
    // Exactly on it, ties-to-even would round up to 2^128, so it overflows as well.
    constexpr long double overflowBoundary = 0x1p128L - 0x1p103L;
    if (std::fabs(value) >= overflowBoundary)
        return std::nullopt;
    return static_cast<float>(value);
}

std::int32_t toIntOperand(long double value) noexcept
{
    const long double truncated = std::trunc(value);
    std::int64_t wide = INT64_MIN;  // what the hardware yields for anything out of range
    if (truncated > -0x1p63L && truncated < 0x1p63L)
        wide = static_cast<std::int64_t>(truncated);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace calc

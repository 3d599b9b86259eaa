// SPDX-License-Identifier: MIT
#include "calc/operands.h"

#include "calc/numeric/single.h"

#include <bit>
#include <limits>

namespace calc {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "float must be IEEE 754 binary32");

namespace {

using Single = SingleFormat;

// A nonzero magnitude significand × 2^exponent as an extended value: normalized, or a
// subnormal when it is that small (never for the values here, which are far inside the range).
Extended normalized(bool negative, std::uint64_t significand, std::int32_t exponent) noexcept
{
    const int zeros = std::countl_zero(significand);
    return {negative, exponent - zeros, significand << zeros};
}

}  // namespace

std::optional<float> toSingle(const Extended& value) noexcept
{
    std::uint32_t bits = value.negative ? Single::kSignBit : 0;
    if (!isZero(value)) {
        // The single's unit in the last place is 2^(E − 23) for a normal value in
        // [2^E, 2^(E+1)) and 2^-149 for every subnormal one; what lies below it is dropped,
        // at least the extended significand's 40 extra bits.
        const int topBit = std::bit_width(value.significand) - 1 + value.exponent;  // E
        const bool normal = topBit >= Single::kMinNormalExponent;
        const int unitExponent = normal ? topBit - Single::kFractionBits : Single::kMinUnitExponent;
        const std::int64_t shift = static_cast<std::int64_t>(unitExponent) - value.exponent;
        std::uint64_t kept = 0;
        std::uint64_t rest = value.significand;  // the dropped bits, aligned at the top
        if (shift < 64) {
            kept = value.significand >> shift;
            rest = value.significand << (64 - shift);
        } else if (shift > 64) {
            rest = 1;  // far below half a unit
        }
        if (rest > kTopBit || (rest == kTopBit && (kept & 1) != 0))
            ++kept;
        // kept has 24 bits (23 for subnormals), or one more after a carry; adding it to the
        // biased exponent field lets the carry move into the exponent, as the format is laid
        // out, up to the infinity that means overflow.
        const std::uint32_t biasedBelow = normal ? static_cast<std::uint32_t>(topBit + Single::kExponentBias - 1) : 0;
        const std::uint64_t magnitude = (std::uint64_t{biasedBelow} << Single::kFractionBits) + kept;
        if (magnitude >= Single::kInfinityBits)
            return std::nullopt;
        bits |= static_cast<std::uint32_t>(magnitude);
    }
    return std::bit_cast<float>(bits);
}

std::int32_t toIntOperand(const Extended& value) noexcept
{
    // What the hardware yields for anything out of range, and for −2^63 itself.
    std::uint64_t wide = std::uint64_t{1} << 63;
    if (value.exponent >= 0) {
        if (isZero(value))
            wide = 0;
    } else if (value.exponent > -64) {
        const std::uint64_t truncated = value.significand >> -value.exponent;
        if (truncated < (std::uint64_t{1} << 63))
            wide = value.negative ? 0 - truncated : truncated;
    } else {
        wide = 0;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

Extended fromSingle(float value) noexcept
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits & Single::kSignBit) != 0;
    const std::uint32_t field = (bits >> Single::kFractionBits) & Single::kExponentField;
    const std::uint32_t fraction = bits & Single::kFractionMask;
    if (field == 0) {
        if (fraction == 0)
            return {negative, kMinExponent, 0};
        return normalized(negative, fraction, Single::kMinUnitExponent);
    }
    // The field's value, unbiased, is the exponent of the integer bit; the unit is 23 below.
    return normalized(negative, fraction | Single::kIntegerBit,
                      static_cast<std::int32_t>(field) - Single::kExponentBias - Single::kFractionBits);
}

Extended fromInteger(std::int64_t value) noexcept
{
    if (value == 0)
        return {};
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return normalized(value < 0, magnitude, 0);
}

}  // namespace calc

// SPDX-License-Identifier: MIT
// The extended format: a sign, a 64-bit significand with an explicit integer bit and a binary
// exponent of 15 bits, as the x87 stores it in 80 bits. Every operand is read into it and every
// result written from it; here it is a plain value of our own, the same on every target.
#pragma once

#include <cstdint>

namespace calc {

inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
inline constexpr std::int32_t kMinExponent = -16445;  // the smallest subnormal is 2^-16445
inline constexpr std::int32_t kMaxExponent = 16320;   // the largest value is (2^64 - 1) × 2^16320
inline constexpr int kExponentBias = 16383;

// value = (negative ? -1 : 1) × significand × 2^exponent. Normal values have the top bit of the
// significand set and an exponent from kMinExponent to kMaxExponent; subnormals and zero have
// kMinExponent and the top bit clear. Every value has exactly one representation, so equality
// is that of the fields (0 and -0 differ). There is no infinity and no NaN: reading rejects an
// overflow, and nothing else can produce one. In this order the fields take 16 bytes, which
// a function returns in two registers.
struct Extended {
    bool negative = false;
    std::int32_t exponent = kMinExponent;
    std::uint64_t significand = 0;

    friend constexpr bool operator==(const Extended&, const Extended&) = default;
};
static_assert(sizeof(Extended) == 16);

inline constexpr Extended kLargestExtended{false, kMaxExponent, ~std::uint64_t{0}};
inline constexpr Extended kSmallestNormal{false, kMinExponent, kTopBit};
inline constexpr Extended kSmallestSubnormal{false, kMinExponent, 1};

constexpr bool isZero(const Extended& value) noexcept
{
    return value.significand == 0;
}

constexpr Extended negated(Extended value) noexcept
{
    value.negative = !value.negative;
    return value;
}

// The 80-bit layout: the significand, then sign and biased exponent in 16 bits. Subnormals
// have the biased exponent 0 and are scaled like the smallest normal exponent.
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

constexpr ExtendedBits compose(const Extended& value) noexcept
{
    const bool normal = (value.significand & kTopBit) != 0;
    const int biased = normal ? value.exponent + 63 + kExponentBias : 0;
    return {value.significand,
            static_cast<std::uint16_t>((value.negative ? 0x8000 : 0) | biased)};
}

// Only for the finite encodings (biased exponent below 0x7fff) with a consistent integer bit,
// which is all that compose() gives and all that the calculator meets.
constexpr Extended decompose(const ExtendedBits& bits) noexcept
{
    const int biased = bits.signAndExponent & 0x7fff;
    return {(bits.signAndExponent & 0x8000) != 0, (biased == 0 ? 1 : biased) - kExponentBias - 63,
            bits.significand};
}

}  // namespace calc

// SPDX-License-Identifier: MIT
// The one place that names a 128-bit unsigned integer. g++ and clang have one on every 64-bit
// target rechner builds for (x86-64, aarch64, MinGW-w64); a port to a compiler without it
// replaces this header and nothing else.
#pragma once

#include <bit>
#include <cstdint>

namespace calc {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t highHalf(UInt128 x) noexcept
{
    return static_cast<std::uint64_t>(x >> 64);
}

constexpr std::uint64_t lowHalf(UInt128 x) noexcept
{
    return static_cast<std::uint64_t>(x);
}

constexpr UInt128 fromHalves(std::uint64_t high, std::uint64_t low) noexcept
{
    return (static_cast<UInt128>(high) << 64) | low;
}

constexpr UInt128 multiplyFull(std::uint64_t a, std::uint64_t b) noexcept
{
    return static_cast<UInt128>(a) * b;
}

constexpr int countLeadingZeros(UInt128 x) noexcept
{
    return highHalf(x) != 0 ? std::countl_zero(highHalf(x)) : 64 + std::countl_zero(lowHalf(x));
}

}  // namespace calc

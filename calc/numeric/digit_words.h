// SPDX-License-Identifier: MIT
// Eight characters of a text at a time: operand texts may run to megabytes of digits, zeros or
// blanks, and reading them byte by byte would dominate.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace calc {

inline constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
inline constexpr std::uint64_t kEightZeros = 0x3030303030303030ULL;

inline std::uint64_t loadEight(const char* p) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline constexpr bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Whether all eight bytes are '0' to '9'.
inline constexpr bool eightDigits(std::uint64_t word) noexcept
{
    // Each byte is 0x30..0x39: its high nibble is 3, and adding 6 keeps it 3.
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0ULL;
    return ((word & high) | (((word + 0x0606060606060606ULL) & high) >> 4)) == 0x3333333333333333ULL;
}

// The value of eight digit characters, the first one the most significant.
inline std::uint32_t eightDigitValue(const char* p) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        // Pairs, then quadruples, then the whole: three multiplications instead of eight.
        std::uint64_t word = loadEight(p) - kEightZeros;
        word = (word * 10) + (word >> 8);
        word = (((word & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)))
                + (((word >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))))
               >> 32;
        return static_cast<std::uint32_t>(word);
    } else {
        std::uint32_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value * 10 + static_cast<std::uint32_t>(p[i] - '0');
        return value;
    }
}

}  // namespace calc

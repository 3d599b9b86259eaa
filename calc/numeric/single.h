// SPDX-License-Identifier: MIT
// Single precision (IEEE 754 binary32, `float`), the format the operations compute in, described
// by its bit fields: what the conversions from and to the extended format need to know of it.
#pragma once

#include <cstdint>

namespace calc {

struct SingleFormat {
    static constexpr std::uint32_t kSignBit = 0x80000000u;
    static constexpr int kFractionBits = 23;  // stored below the exponent field
    static constexpr std::uint32_t kFractionMask = (std::uint32_t{1} << kFractionBits) - 1;
    static constexpr std::uint32_t kIntegerBit = std::uint32_t{1} << kFractionBits;  // implicit
    static constexpr std::uint32_t kExponentField = 0xFF;                            // after the shift
    static constexpr int kExponentBias = 127;
    static constexpr int kMinNormalExponent = 1 - kExponentBias;               // 2^-126
    static constexpr int kMinUnitExponent = kMinNormalExponent - kFractionBits;  // 2^-149
    // The bits of +infinity: every magnitude from here on is no finite value.
    static constexpr std::uint32_t kInfinityBits = kExponentField << kFractionBits;
};

}  // namespace calc

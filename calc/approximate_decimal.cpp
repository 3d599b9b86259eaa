#include "calc/approximate_decimal.h"

#include <bit>

namespace calc {

namespace {

using Outcome = ApproximateRounding::Outcome;
using U128 = unsigned __int128;

// mantissa * 2^exponent with the mantissa's top bit set.
struct Wide {
    U128 mantissa;
    std::int64_t exponent;
};

constexpr Wide wide(std::uint64_t high, std::uint64_t low, std::int64_t exponent)
{
    return {(static_cast<U128>(high) << 64) | low, exponent};
}

// 10^(2^j) and 10^-(2^j), each rounded to nearest in 128 bits.
constexpr int kTableSize = 13;
constexpr Wide kTenToPowerOfTwo[kTableSize] = {
    wide(0xA000000000000000ULL, 0x0000000000000000ULL, -124),   // 10^1
    wide(0xC800000000000000ULL, 0x0000000000000000ULL, -121),   // 10^2
    wide(0x9C40000000000000ULL, 0x0000000000000000ULL, -114),   // 10^4
    wide(0xBEBC200000000000ULL, 0x0000000000000000ULL, -101),   // 10^8
    wide(0x8E1BC9BF04000000ULL, 0x0000000000000000ULL, -74),    // 10^16
    wide(0x9DC5ADA82B70B59DULL, 0xF020000000000000ULL, -21),    // 10^32
    wide(0xC2781F49FFCFA6D5ULL, 0x3CBF6B71C76B25FBULL, 85),     // 10^64
    wide(0x93BA47C980E98CDFULL, 0xC66F336C36B10137ULL, 298),    // 10^128
    wide(0xAA7EEBFB9DF9DE8DULL, 0xDDBB901B98FEEAB8ULL, 723),    // 10^256
    wide(0xE319A0AEA60E91C6ULL, 0xCC655C54BC5058F9ULL, 1573),   // 10^512
    wide(0xC976758681750C17ULL, 0x650D3D28F18B50CEULL, 3274),   // 10^1024
    wide(0x9E8B3B5DC53D5DE4ULL, 0xA74D28CE329ACE52ULL, 6676),   // 10^2048
    wide(0xC46052028A20979AULL, 0xC94C153F804A4A92ULL, 13479),  // 10^4096
};
constexpr Wide kTenToMinusPowerOfTwo[kTableSize] = {
    wide(0xCCCCCCCCCCCCCCCCULL, 0xCCCCCCCCCCCCCCCDULL, -131),     // 10^-1
    wide(0xA3D70A3D70A3D70AULL, 0x3D70A3D70A3D70A4ULL, -134),     // 10^-2
    wide(0xD1B71758E219652BULL, 0xD3C36113404EA4A9ULL, -141),     // 10^-4
    wide(0xABCC77118461CEFCULL, 0xFDC20D2B36BA7C3DULL, -154),     // 10^-8
    wide(0xE69594BEC44DE15BULL, 0x4C2EBE687989A9B4ULL, -181),     // 10^-16
    wide(0xCFB11EAD453994BAULL, 0x67DE18EDA5814AF2ULL, -234),     // 10^-32
    wide(0xA87FEA27A539E9A5ULL, 0x3F2398D747B36224ULL, -340),     // 10^-64
    wide(0xDDD0467C64BCE4A0ULL, 0xAC7CB3F6D05DDBDFULL, -553),     // 10^-128
    wide(0xC0314325637A1939ULL, 0xFA911155FEFB5309ULL, -978),     // 10^-256
    wide(0x9049EE32DB23D21CULL, 0x7132D332E3F204D5ULL, -1828),    // 10^-512
    wide(0xA2A682A5DA57C0BDULL, 0x87A601586BD3F699ULL, -3529),    // 10^-1024
    wide(0xCEAE534F34362DE4ULL, 0x492512D4F2EAD2CCULL, -6931),    // 10^-2048
    wide(0xA6DD04C8D2CE9FDEULL, 0x2DE38123A1C3CFFCULL, -13734),   // 10^-4096
};

std::uint64_t highHalf(U128 x)
{
    return static_cast<std::uint64_t>(x >> 64);
}

std::uint64_t lowHalf(U128 x)
{
    return static_cast<std::uint64_t>(x);
}

// The product's leading 128 bits, the rest cut off: relative error below 2^-127.
Wide multiply(Wide a, Wide b)
{
    const U128 lowLow = static_cast<U128>(lowHalf(a.mantissa)) * lowHalf(b.mantissa);
    const U128 lowHigh = static_cast<U128>(lowHalf(a.mantissa)) * highHalf(b.mantissa);
    const U128 highLow = static_cast<U128>(highHalf(a.mantissa)) * lowHalf(b.mantissa);
    const U128 highHigh = static_cast<U128>(highHalf(a.mantissa)) * highHalf(b.mantissa);
    const U128 middle = static_cast<U128>(highHalf(lowLow)) + lowHalf(lowHigh) + lowHalf(highLow);
    U128 high = highHigh + highHalf(lowHigh) + highHalf(highLow) + highHalf(middle);
    std::int64_t exponent = a.exponent + b.exponent + 128;
    // Both factors are at least 2^127, so the product has 255 or 256 bits.
    if ((high >> 127) == 0) {
        high = (high << 1) | (lowHalf(middle) >> 63);
        --exponent;
    }
    return {high, exponent};
}

// 10^scale from at most 13 table entries: relative error below 39 * 2^-128 (13 roundings
// of the entries, 13 cut-offs).
Wide powerOfTen(std::int64_t scale)
{
    const Wide* table = scale >= 0 ? kTenToPowerOfTwo : kTenToMinusPowerOfTwo;
    std::uint64_t rest = static_cast<std::uint64_t>(scale >= 0 ? scale : -scale);
    Wide power{static_cast<U128>(1) << 127, -127};
    for (int j = 0; rest != 0; ++j, rest >>= 1) {
        if ((rest & 1) != 0)
            power = multiply(power, table[j]);
    }
    return power;
}

// word * power, rounded to the extended format unless the error bound leaves it open.
ApproximateRounding round(U128 word, Wide power)
{
    const int zeros = highHalf(word) != 0 ? std::countl_zero(highHalf(word))
                                          : 64 + std::countl_zero(lowHalf(word));
    const Wide product = multiply(Wide{word << zeros, -zeros}, power);
    // Off by less than 42 units of the last of its 128 bits (the power's error and one more
    // cut-off), plus up to 34 when digits after the 38th were cut off from the word.
    const U128 mantissa = product.mantissa;
    constexpr U128 kMargin = 128;

    std::int64_t exponent = product.exponent + 64;  // of a 64-bit significand
    int dropped = 64;
    if (exponent < kMinExponent) {
        const std::int64_t subnormalShift = kMinExponent - exponent;
        if (subnormalShift > 63)
            return {Outcome::Undecided, {}};
        dropped += static_cast<int>(subnormalShift);
        exponent = kMinExponent;
    }
    const U128 rest = mantissa & ((static_cast<U128>(1) << dropped) - 1);
    const U128 half = static_cast<U128>(1) << (dropped - 1);
    if ((rest > half ? rest - half : half - rest) <= kMargin)
        return {Outcome::Undecided, {}};
    std::uint64_t significand = static_cast<std::uint64_t>(mantissa >> dropped);
    if (rest > half && ++significand == 0) {
        significand = kTopBit;
        ++exponent;
    }
    if (exponent > kMaxExponent)
        return {Outcome::Overflow, {}};
    return {Outcome::Value, {significand, exponent}};
}

}  // namespace

ApproximateRounding roundDecimalApproximately(U128 word, std::int64_t scale)
{
    return round(word, powerOfTen(scale));
}

}  // namespace calc

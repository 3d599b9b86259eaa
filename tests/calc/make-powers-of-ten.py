#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes calc/numeric/powers_of_ten.cpp: powers of ten rounded to nearest (ties to even) with a
# 128-bit mantissa, value = mantissa × 2^exponent. Python's integers are exact, so each entry
# comes from the exact power; powers_of_ten_test.cpp checks them again with the tests' own big
# integers. (A constexpr table of 10^±4096 needs more evaluation steps than clang allows.)
#
#   tests/calc/make-powers-of-ten.py > calc/numeric/powers_of_ten.cpp
#   tests/calc/make-powers-of-ten.py --check calc/numeric/powers_of_ten.cpp
import sys

DIRECT = 127      # kDirectPowers
LARGE_STEPS = 6   # kLargePowerSteps: 10^(128 × 2^j), j = 0..5


def rounded(numerator, denominator):
    """numerator / denominator rounded to 128 significant bits: (mantissa, exponent)."""
    shift = 128 - (numerator.bit_length() - denominator.bit_length())
    while True:
        n, d = (numerator << shift, denominator) if shift >= 0 else (numerator, denominator << -shift)
        q, r = divmod(n, d)
        if q.bit_length() > 128:
            shift -= 1
        elif q.bit_length() < 128:
            shift += 1
        else:
            break
    if 2 * r > d or (2 * r == d and q % 2 == 1):
        q += 1
        if q.bit_length() > 128:
            q >>= 1
            shift -= 1
    return q, -shift


def power(k):
    return rounded(10**k, 1) if k >= 0 else rounded(1, 10**-k)


def entry(k):
    mantissa, exponent = power(k)
    high, low = mantissa >> 64, mantissa & (2**64 - 1)
    return f"    wide(0x{high:016X}ULL, 0x{low:016X}ULL, {exponent}),  // 10^{k}\n"


def source():
    large = [128 << j for j in range(LARGE_STEPS)]
    return "".join([
        "// SPDX-License-Identifier: MIT\n",
        "// Written by tests/calc/make-powers-of-ten.py; change that script, not this file.\n",
        '#include "calc/numeric/powers_of_ten.h"\n\nnamespace calc {\n\nnamespace {\n\n',
        "constexpr WideBinary wide(std::uint64_t high, std::uint64_t low, std::int64_t exponent)\n",
        "{\n    return {fromHalves(high, low), exponent};\n}\n\n}  // namespace\n\n",
        f"// 10^k for k from -{DIRECT} to {DIRECT}, each rounded to nearest in 128 bits: operands as people write\n",
        "// them need one of these and a single multiplication.\n",
        "const WideBinary kRoundedPowersOfTen[2 * kDirectPowers + 1] = {\n",
        *(entry(k) for k in range(-DIRECT, DIRECT + 1)),
        "};\n\n",
        "// 10^(128 * 2^j) and 10^-(128 * 2^j), rounded the same way, for the larger scales.\n",
        "const WideBinary kRoundedLargePowersOfTen[kLargePowerSteps] = {\n",
        *(entry(k) for k in large),
        "};\n",
        "const WideBinary kRoundedLargeNegativePowersOfTen[kLargePowerSteps] = {\n",
        *(entry(-k) for k in large),
        "};\n\n",
        "WideBinary largeRoundedPowerOfTen(std::int64_t scale) noexcept\n",
        "{\n",
        "    const std::uint64_t magnitude = static_cast<std::uint64_t>(scale >= 0 ? scale : -scale);\n",
        "    const std::int64_t low = static_cast<std::int64_t>(magnitude % 128);\n",
        "    WideBinary power = kRoundedPowersOfTen[(scale >= 0 ? low : -low) + kDirectPowers];\n",
        "    const WideBinary* large = scale >= 0 ? kRoundedLargePowersOfTen : kRoundedLargeNegativePowersOfTen;\n",
        "    std::uint64_t rest = magnitude / 128;\n",
        "    for (int j = 0; rest != 0; ++j, rest >>= 1) {\n",
        "        if ((rest & 1) != 0)\n",
        "            power = multiply(power, large[j]);\n",
        "    }\n",
        "    return power;\n",
        "}\n\n}  // namespace calc\n",
    ])


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8") as f:
            if f.read() != source():
                sys.exit(f"{sys.argv[2]} is not what {sys.argv[0]} writes: run it again")
    elif len(sys.argv) == 1:
        sys.stdout.write(source())
    else:
        sys.exit("usage: make-powers-of-ten.py [--check FILE]")

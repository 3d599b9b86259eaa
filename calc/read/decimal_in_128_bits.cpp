#include "calc/read/decimal_in_128_bits.h"

#include "calc/numeric/powers_of_ten.h"
#include "calc/numeric/wide_binary.h"

#include <algorithm>
#include <bit>

namespace calc {

namespace {

// The product is off by less than 16 units of the last of its 128 bits (the power's error and
// one more cut-off), plus up to 34 when digits after the 38th were cut off from the word.
constexpr UInt128 kMargin = 128;

}  // namespace

WideRounding roundDecimalIn128Bits(const DecimalSignificand& s, std::int64_t scale) noexcept
{
    if (s.count <= kWordDigits) {
        const std::uint64_t word = leadingWord(s, kWordDigits);
        // An integer below 10^38 < 2^127: exact, so the rounding needs no margin.
        if (scale >= 0 && s.count + scale <= kWideWordDigits) {
            const UInt128 exact = word * kExactPowersOfTen[static_cast<std::size_t>(scale)];
            const int zeros = countLeadingZeros(exact);
            return roundWide(exact << zeros, -zeros, 0);
        }
        const int zeros = std::countl_zero(word);
        const WideBinary product = multiply(word << zeros, roundedPowerOfTen(scale));
        return roundWide(product.mantissa, product.exponent - zeros, kMargin);
    }
    // With 38 leading digits the cut-off ones move the value by less than 10^-37 relatively,
    // which the margin covers; with only 19 they would often move it by an ulp.
    const std::int64_t cutOff = s.count - std::min(s.count, kWideWordDigits);
    const UInt128 word = leadingWideWord(s, kWideWordDigits);
    const int zeros = countLeadingZeros(word);
    const WideBinary product =
        multiply(WideBinary{word << zeros, -zeros}, roundedPowerOfTen(scale + cutOff));
    return roundWide(product.mantissa, product.exponent, kMargin);
}

}  // namespace calc

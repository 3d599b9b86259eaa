// SPDX-License-Identifier: MIT
#include "calc/read/decimal_in_128_bits.h"

#include "calc/numeric/powers_of_ten.h"
#include "calc/numeric/wide_binary.h"

namespace calc {

WideRounding roundWideWordIn128Bits(UInt128 word, std::int64_t scale) noexcept
{
    // With 38 leading digits the cut-off ones move the value by less than 10^-37 relatively,
    // which the margin covers; with only 19 they would often move it by an ulp.
    const int zeros = countLeadingZeros(word);
    const WideBinary product = multiply(WideBinary{word << zeros, -zeros}, roundedPowerOfTen(scale));
    return roundWide(product.mantissa, product.exponent, kDecimalMargin);
}

}  // namespace calc

// SPDX-License-Identifier: MIT
// An exact reference for the tests, independent of the core's own arithmetic: schoolbook big
// integers in base 2^32 (a std::vector, nothing clever) and the plain definitions of "nearest
// extended value" and "the decimal digits of a binary value". Slow, and meant to be obviously
// right rather than fast.
#pragma once

#include "calc/numeric/extended.h"
#include "calc/numeric/uint128.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// How a failed comparison shows an extended value.
inline void PrintTo(const Extended& value, std::ostream* out)
{
    *out << (value.negative ? "-" : "+") << "0x" << std::hex << value.significand << std::dec
         << "p" << value.exponent;
}

}  // namespace calc

namespace reference {

class Big {
public:
    Big() = default;
    explicit Big(std::uint64_t value)
    {
        for (; value != 0; value >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    bool isZero() const { return limbs_.empty(); }

    Big& multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t t = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        trim();
        return *this;
    }

    Big& add(std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::size_t i = 0; carry != 0; ++i) {
            if (i == limbs_.size())
                limbs_.push_back(0);
            const std::uint64_t t = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return *this;
    }

    Big& power(std::uint32_t base, std::int64_t exponent)
    {
        for (std::int64_t i = 0; i < exponent; ++i)
            multiply(base);
        return *this;
    }

    Big& shiftLeft(std::int64_t bits)
    {
        if (limbs_.empty())
            return *this;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
        return multiply(std::uint32_t{1} << (bits % 32));
    }

    Big& plus(const Big& other)
    {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < other.limbs_.size() || carry != 0; ++i) {
            if (i == limbs_.size())
                limbs_.push_back(0);
            const std::uint64_t t = std::uint64_t{limbs_[i]} + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
            limbs_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return *this;
    }

    // Divides by 2^bits; returns whether a set bit was dropped.
    bool shiftRight(std::int64_t bits)
    {
        bool lost = false;
        for (; bits >= 16; bits -= 16)
            lost |= divide(1u << 16) != 0;
        return (bits > 0 && divide(1u << bits) != 0) || lost;
    }

    // Divides by a small divisor in place, returning the remainder.
    std::uint32_t divide(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t t = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(t / divisor);
            remainder = t % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    std::int64_t bitLength() const
    {
        if (limbs_.empty())
            return 0;
        std::int64_t bits = 32 * static_cast<std::int64_t>(limbs_.size() - 1);
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    friend int compare(const Big& a, const Big& b)
    {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    // a − b for a >= b.
    friend Big subtract(Big a, const Big& b)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::int64_t t = std::int64_t{a.limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
            borrow = t < 0 ? 1 : 0;
            a.limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        a.trim();
        return a;
    }

    std::string decimal() const
    {
        if (limbs_.empty())
            return "0";
        Big rest = *this;
        std::string text;
        while (!rest.isZero()) {
            // Nine digits at a time, the last group without its leading zeros.
            std::uint32_t group = rest.divide(1000000000);
            for (int i = 0; i < 9 && (group != 0 || !rest.isZero()); ++i, group /= 10)
                text.push_back(static_cast<char>('0' + group % 10));
        }
        std::reverse(text.begin(), text.end());
        return text;
    }

private:
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// A decimal number as the tests write it: optional "-", digits with an optional ".", an
// optional exponent "e" with a sign. Its value is numerator / denominator exactly.
struct Fraction {
    bool negative = false;
    Big numerator;
    Big denominator{1};
};

inline Fraction parseDecimal(std::string_view text)
{
    Fraction f;
    if (!text.empty() && text[0] == '-') {
        f.negative = true;
        text.remove_prefix(1);
    }
    std::int64_t scale = 0;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        f.numerator.multiply(10).add(static_cast<std::uint32_t>(text[i] - '0'));
        scale -= fraction ? 1 : 0;
    }
    if (i < text.size())
        scale += std::stoll(std::string(text.substr(i + 1)));
    if (scale >= 0)
        f.numerator.power(10, scale);
    else
        f.denominator.power(10, -scale);
    return f;
}

// numerator / denominator = mantissa × 2^exponent, the mantissa rounded to nearest (ties to
// even) to `bits` significant bits, at most 128, or fewer where the exponent would go below
// minExponent.
struct RoundedQuotient {
    calc::UInt128 mantissa;
    std::int64_t exponent;
};

inline RoundedQuotient roundQuotient(const Big& numerator, const Big& denominator, int bits,
                                     std::int64_t minExponent)
{
    std::int64_t e = std::max<std::int64_t>(numerator.bitLength() - denominator.bitLength() - bits,
                                            minExponent);
    for (;;) {
        Big a = numerator;
        Big b = denominator;
        if (e < 0)
            a.shiftLeft(-e);
        else
            b.shiftLeft(e);
        // q = floor(a / b), found bit by bit; a quotient of `bits + 1` bits takes the next e.
        calc::UInt128 q = 0;
        bool tooLarge = false;
        Big remainder = a;
        for (int bit = bits + 1; bit >= 0; --bit) {
            Big trial = b;
            trial.shiftLeft(bit);
            if (compare(trial, remainder) <= 0) {
                if (bit >= bits) {
                    tooLarge = true;
                    break;
                }
                remainder = subtract(remainder, trial);
                q |= static_cast<calc::UInt128>(1) << bit;
            }
        }
        if (tooLarge) {
            ++e;
            continue;
        }
        // Round by the remainder: twice it against the divisor.
        Big twice = remainder;
        twice.multiply(2);
        const int c = compare(twice, b);
        if (c > 0 || (c == 0 && (q & 1) != 0)) {
            ++q;
            if (bits < 128 && (q >> bits) != 0) {
                q >>= 1;
                ++e;
            } else if (q == 0) {  // all 128 bits carried out
                q = static_cast<calc::UInt128>(1) << 127;
                ++e;
            }
        }
        return {q, e};
    }
}

// The extended value nearest to numerator / denominator (ties to even), or empty when the
// value rounds beyond the largest one.
inline std::optional<calc::Extended> nearestExtended(const Fraction& f)
{
    calc::Extended result;
    result.negative = f.negative;
    if (f.numerator.isZero())
        return result;
    const RoundedQuotient q = roundQuotient(f.numerator, f.denominator, 64, calc::kMinExponent);
    if (q.exponent > calc::kMaxExponent)
        return std::nullopt;
    result.significand = static_cast<std::uint64_t>(q.mantissa);
    result.exponent = static_cast<std::int32_t>(q.exponent);
    return result;
}

inline std::optional<calc::Extended> nearestExtended(std::string_view decimal)
{
    return nearestExtended(parseDecimal(decimal));
}

// The value nearest to a decimal the test knows to be in range.
inline calc::Extended extended(std::string_view decimal)
{
    return *nearestExtended(decimal);
}

// start × 2^twos written exactly in decimal: the digits of start × 5^-twos followed by "e" and
// twos when twos is negative.
inline std::string exactDecimal(const Big& start, std::int64_t twos)
{
    Big value = start;
    if (twos >= 0)
        return value.shiftLeft(twos).decimal();
    return value.power(5, -twos).decimal() + "e" + std::to_string(twos);
}

// The exact decimal value of an extended value as "[-]d1d2…d18eE" (value = 0.d1…d18 × 10^E),
// rounded once to 18 significant digits with ties to even; zero gives eighteen zeros and "e0".
inline std::string eighteenDigits(const calc::Extended& value)
{
    const std::string sign = value.negative ? "-" : "";
    if (value.significand == 0)
        return sign + std::string(18, '0') + "e0";
    std::string digits = exactDecimal(Big(value.significand), value.exponent);
    std::int64_t scale = 0;
    if (const auto e = digits.find('e'); e != std::string::npos) {
        scale = std::stoll(digits.substr(e + 1));
        digits.resize(e);
    }
    std::int64_t exponent = static_cast<std::int64_t>(digits.size()) + scale;
    if (digits.size() > 18) {
        const std::string rest = digits.substr(18);
        digits.resize(18);
        const std::string half = "5" + std::string(rest.size() - 1, '0');
        if (rest > half || (rest == half && (digits.back() - '0') % 2 == 1)) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    digits.resize(18, '0');
    return sign + digits + "e" + std::to_string(exponent);
}

}  // namespace reference

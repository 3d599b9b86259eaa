#include "calc/exact_decimal.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace calc {

namespace {

// Just enough unsigned big-integer arithmetic for the exact path: little-endian 64-bit limbs,
// no leading zero limb. Sizes stay below about 40 000 bits, as the caller bounds digit count
// and scale before it gets here.
class BigUnsigned {
public:
    void multiplyAdd(std::uint64_t factor, std::uint64_t addend)
    {
        unsigned __int128 carry = addend;
        for (std::uint64_t& limb : limbs_) {
            carry += static_cast<unsigned __int128>(limb) * factor;
            limb = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint64_t>(carry));
        trim();
    }

    void multiplyPowerOfFive(std::int64_t exponent)
    {
        constexpr std::uint64_t fiveTo27 = 7450580596923828125ULL;
        for (; exponent >= 27; exponent -= 27)
            multiplyAdd(fiveTo27, 0);
        std::uint64_t rest = 1;
        for (; exponent > 0; --exponent)
            rest *= 5;
        multiplyAdd(rest, 0);
    }

    void shiftLeft(std::uint64_t bits)
    {
        if (limbs_.empty() || bits == 0)
            return;
        const unsigned bitShift = bits % 64;
        if (bitShift != 0) {
            limbs_.push_back(0);
            for (std::size_t i = limbs_.size() - 1; i > 0; --i)
                limbs_[i] = (limbs_[i] << bitShift) | (limbs_[i - 1] >> (64 - bitShift));
            limbs_[0] <<= bitShift;
            trim();
        }
        limbs_.insert(limbs_.begin(), bits / 64, 0);
    }

    void add(const BigUnsigned& other)
    {
        if (limbs_.size() < other.limbs_.size())
            limbs_.resize(other.limbs_.size(), 0);
        unsigned __int128 carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            carry += limbs_[i];
            if (i < other.limbs_.size())
                carry += other.limbs_[i];
            limbs_[i] = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint64_t>(carry));
    }

    std::int64_t bitLength() const
    {
        if (limbs_.empty())
            return 0;
        return static_cast<std::int64_t>(limbs_.size() * 64) - std::countl_zero(limbs_.back());
    }

    // The leading 64 bits, the highest set bit at the top (the number must not be zero).
    std::uint64_t leadingBits() const
    {
        const int shift = std::countl_zero(limbs_.back());
        const std::uint64_t high = limbs_.back();
        if (shift == 0)
            return high;
        const std::uint64_t low = limbs_.size() > 1 ? limbs_[limbs_.size() - 2] : 0;
        return (high << shift) | (low >> (64 - shift));
    }

    // Sign of (a * 2^shift - b), without building the shifted number.
    friend int compareShifted(const BigUnsigned& a, std::uint64_t shift, const BigUnsigned& b)
    {
        const std::int64_t aBits = a.limbs_.empty() ? 0 : a.bitLength() + static_cast<std::int64_t>(shift);
        const std::int64_t bBits = b.bitLength();
        if (aBits != bBits)
            return aBits < bBits ? -1 : 1;
        for (std::size_t i = b.limbs_.size(); i-- > 0;) {
            const std::uint64_t limb = a.shiftedLimb(shift, i);
            if (limb != b.limbs_[i])
                return limb < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    // Limb i of this number times 2^shift.
    std::uint64_t shiftedLimb(std::uint64_t shift, std::size_t i) const
    {
        const std::uint64_t limbShift = shift / 64;
        const unsigned bitShift = shift % 64;
        auto limbAt = [&](std::uint64_t k) {
            return k >= limbShift && k - limbShift < limbs_.size() ? limbs_[k - limbShift] : 0;
        };
        const std::uint64_t high = limbAt(i);
        if (bitShift == 0)
            return high;
        const std::uint64_t low = i > 0 ? limbAt(i - 1) : 0;
        return (high << bitShift) | (low >> (64 - bitShift));
    }

    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint64_t> limbs_;
};

Binary nextUp(Binary b)
{
    if (b.significand == ~std::uint64_t{0})
        return {kTopBit, b.exponent + 1};
    return {b.significand + 1, b.exponent};
}

Binary nextDown(Binary b)
{
    if (b.significand == kTopBit && b.exponent > kMinExponent)
        return {~std::uint64_t{0}, b.exponent - 1};
    return {b.significand - 1, b.exponent};
}

bool isLargest(Binary b)
{
    return b.significand == kLargest.significand && b.exponent == kLargest.exponent;
}

// The exact value numerator * 2^twos / denominator, compared against the midpoints between
// neighbouring extended values to find the one it rounds to.
class ExactQuotient {
public:
    ExactQuotient(BigUnsigned numerator, BigUnsigned denominator, std::int64_t twos)
        : numerator_(std::move(numerator)), denominator_(std::move(denominator)), twos_(twos)
    {
    }

    // Within a few units of the last place, from the leading bits of both big integers.
    Binary estimate() const
    {
        const long double ratio = static_cast<long double>(numerator_.leadingBits())
                                  / static_cast<long double>(denominator_.leadingBits());
        std::int64_t exponent = numerator_.bitLength() - denominator_.bitLength() + twos_;
        long double scaled = 0;
        if (ratio >= 1) {
            scaled = std::ldexp(ratio, 63);
            exponent -= 63;
        } else {
            scaled = std::ldexp(ratio, 64);
            exponent -= 64;
        }
        std::uint64_t significand =
            scaled >= 0x1p64L ? ~std::uint64_t{0} : static_cast<std::uint64_t>(scaled);
        if (exponent > kMaxExponent)
            return kLargest;
        if (exponent < kMinExponent) {
            const std::int64_t shift = kMinExponent - exponent;
            significand = shift >= 64 ? 0 : significand >> shift;
            exponent = kMinExponent;
        }
        return {significand, exponent};
    }

    // Sign of (this value - the midpoint between b and the next value up).
    int compareWithMidpointAbove(Binary b) const
    {
        // midpoint = (2 * significand + 1) * 2^(exponent - 1)
        BigUnsigned& midpoint = scratch_;
        midpoint = denominator_;
        midpoint.multiplyAdd(b.significand, 0);
        midpoint.shiftLeft(1);
        midpoint.add(denominator_);
        const std::int64_t shift = twos_ - (b.exponent - 1);
        if (shift >= 0)
            return compareShifted(numerator_, static_cast<std::uint64_t>(shift), midpoint);
        return -compareShifted(midpoint, static_cast<std::uint64_t>(-shift), numerator_);
    }

private:
    BigUnsigned numerator_;
    BigUnsigned denominator_;
    std::int64_t twos_;
    mutable BigUnsigned scratch_;  // reused, so the walk does not allocate at every step
};

Binary evenOf(Binary a, Binary b)
{
    return (a.significand % 2 == 0) ? a : b;
}

// Rounds to nearest, ties to even; empty on overflow.
std::optional<Binary> roundToExtended(const ExactQuotient& value)
{
    Binary b = value.estimate();
    for (;;) {
        const int c = value.compareWithMidpointAbove(b);
        if (c < 0)
            break;
        // On a tie above the largest value, the even neighbour is 2^16384: overflow too.
        if (isLargest(b))
            return std::nullopt;
        if (c == 0)
            return evenOf(b, nextUp(b));
        b = nextUp(b);
    }
    while (b.significand != 0) {
        const Binary below = nextDown(b);
        const int c = value.compareWithMidpointAbove(below);
        if (c > 0)
            break;
        if (c == 0)
            return evenOf(below, b);
        b = below;
    }
    return b;
}

}  // namespace

std::optional<Binary> roundDecimalExactly(std::string_view head, std::string_view tail,
                                          std::int64_t scale)
{
    BigUnsigned digits;
    std::uint64_t chunk = 0;
    std::uint64_t chunkFactor = 1;
    for (std::string_view part : {head, tail}) {
        for (char c : part) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
            chunkFactor *= 10;
            if (chunkFactor == 10000000000000000000ULL) {
                digits.multiplyAdd(chunkFactor, chunk);
                chunk = 0;
                chunkFactor = 1;
            }
        }
    }
    if (chunkFactor != 1)
        digits.multiplyAdd(chunkFactor, chunk);

    // 10^scale = 5^scale * 2^scale: the power of two goes into the binary exponent.
    BigUnsigned powerOfFive;
    powerOfFive.multiplyAdd(1, 1);
    if (scale >= 0)
        digits.multiplyPowerOfFive(scale);
    else
        powerOfFive.multiplyPowerOfFive(-scale);

    return roundToExtended(ExactQuotient(std::move(digits), std::move(powerOfFive), scale));
}


}  // namespace calc

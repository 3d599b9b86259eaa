// SPDX-License-Identifier: MIT
// The one big unsigned integer of the core, for the exact paths of reading and writing: a fixed
// number of 32-bit limbs on the stack, no heap. The capacity covers the largest intermediate
// either path can build (about 23,000 bits: 5^9884 times a 65-bit midpoint when reading, 2^16384
// when writing); going beyond it would be a fault in the caller's bounds, so it stops the
// program instead of silently losing the top limb.
#pragma once

#include "calc/numeric/powers_of_ten.h"
#include "calc/numeric/uint128.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace calc {

class BigUnsigned {
public:
    static constexpr int kCapacity = 736;  // limbs: 23,552 bits

    BigUnsigned() noexcept = default;
    explicit BigUnsigned(std::uint64_t value) noexcept
    {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
        size_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
    }

    bool isZero() const noexcept { return size_ == 0; }
    int limbCount() const noexcept { return size_; }

    // this = this × factor + addend
    void multiplyAdd(std::uint64_t factor, std::uint64_t addend = 0) noexcept
    {
        UInt128 carry = addend;
        for (int i = 0; i < size_; ++i) {
            carry += static_cast<UInt128>(limbs_[i]) * factor;
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        while (carry != 0) {
            push(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        trim();
    }

    void multiplyPowerOfFive(int exponent) noexcept
    {
        constexpr int kLargest = static_cast<int>(kPowersOfFive.size()) - 1;
        for (; exponent >= kLargest; exponent -= kLargest)
            multiplyAdd(kPowersOfFive[kLargest]);
        multiplyAdd(kPowersOfFive[static_cast<std::size_t>(exponent)]);
    }

    void add(const BigUnsigned& other) noexcept
    {
        std::uint64_t carry = 0;
        const int common = size_ > other.size_ ? size_ : other.size_;
        for (int i = 0; i < common; ++i) {
            carry += static_cast<std::uint64_t>(limb(i)) + other.limb(i);
            if (i < size_)
                limbs_[i] = static_cast<std::uint32_t>(carry);
            else
                push(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        if (carry != 0)
            push(static_cast<std::uint32_t>(carry));
    }

    void shiftLeft(std::int64_t bits) noexcept
    {
        if (size_ == 0 || bits == 0)
            return;
        const std::int64_t whole = bits / 32;
        const int rest = static_cast<int>(bits % 32);
        const std::int64_t newSize = (bitLength() + bits + 31) / 32;
        if (newSize > kCapacity)
            capacityExceeded();
        for (std::int64_t i = newSize - 1; i >= 0; --i) {
            const std::int64_t from = i - whole;
            const std::uint32_t high = limbAt(from);
            const std::uint32_t low = limbAt(from - 1);
            limbs_[static_cast<std::size_t>(i)] = rest == 0 ? high : (high << rest) | (low >> (32 - rest));
        }
        size_ = static_cast<int>(newSize);
        trim();
    }

    // Returns whether any of the bits shifted out was set.
    bool shiftRight(std::int64_t bits) noexcept
    {
        const std::int64_t whole = bits / 32;
        const int rest = static_cast<int>(bits % 32);
        if (whole >= size_) {
            const bool lost = size_ != 0;
            size_ = 0;
            return lost;
        }
        bool lost = false;
        for (std::int64_t i = 0; i < whole; ++i)
            lost |= limbs_[static_cast<std::size_t>(i)] != 0;
        if (rest != 0)
            lost |= (limbs_[static_cast<std::size_t>(whole)] << (32 - rest)) != 0;
        const int newSize = size_ - static_cast<int>(whole);
        for (int i = 0; i < newSize; ++i) {
            const std::uint32_t low = limbAt(i + whole);
            const std::uint32_t high = limbAt(i + whole + 1);
            limbs_[static_cast<std::size_t>(i)] = rest == 0 ? low : (low >> rest) | (high << (32 - rest));
        }
        size_ = newSize;
        trim();
        return lost;
    }

    // Divides in place and returns the remainder. A divisor known at compile time
    // (std::integral_constant) lets the compiler divide by multiplying, which is where the
    // largest values spend most of their time.
    template <typename Divisor>
    std::uint32_t divide(Divisor divisor) noexcept
    {
        std::uint64_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint64_t t = (remainder << 32) | limbs_[static_cast<std::size_t>(i)];
            limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t / divisor);
            remainder = t % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    std::int64_t bitLength() const noexcept
    {
        if (size_ == 0)
            return 0;
        return std::int64_t{32} * size_ - std::countl_zero(limbs_[static_cast<std::size_t>(size_ - 1)]);
    }

    // The leading 64 bits with the highest set bit at the top; the number must not be zero.
    std::uint64_t leadingBits() const noexcept
    {
        const UInt128 top = (static_cast<UInt128>(limbAt(size_ - 1)) << 64)
                            | (static_cast<UInt128>(limbAt(size_ - 2)) << 32) | limbAt(size_ - 3);
        const int zeros = std::countl_zero(limbAt(size_ - 1));
        return highHalf(top << (32 + zeros));
    }

    // The value, once it is known to be below 2^128.
    UInt128 low128() const noexcept
    {
        UInt128 result = 0;
        for (int i = (size_ < 4 ? size_ : 4) - 1; i >= 0; --i)
            result = (result << 32) | limbs_[static_cast<std::size_t>(i)];
        return result;
    }

    // Sign of (a × 2^shift − b), without building the shifted number.
    friend int compareShifted(const BigUnsigned& a, std::int64_t shift, const BigUnsigned& b) noexcept
    {
        const std::int64_t aBits = a.size_ == 0 ? 0 : a.bitLength() + shift;
        const std::int64_t bBits = b.bitLength();
        if (aBits != bBits)
            return aBits < bBits ? -1 : 1;
        for (int i = b.size_ - 1; i >= 0; --i) {
            const std::uint32_t limb = a.shiftedLimb(shift, i);
            if (limb != b.limbs_[static_cast<std::size_t>(i)])
                return limb < b.limbs_[static_cast<std::size_t>(i)] ? -1 : 1;
        }
        return 0;
    }

private:
    [[noreturn]] static void capacityExceeded() noexcept { std::abort(); }

    void push(std::uint32_t limb) noexcept
    {
        if (size_ == kCapacity)
            capacityExceeded();
        limbs_[static_cast<std::size_t>(size_++)] = limb;
    }

    std::uint32_t limb(int i) const noexcept { return i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0; }

    std::uint32_t limbAt(std::int64_t i) const noexcept
    {
        return i >= 0 && i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0;
    }

    // Limb i of this number times 2^shift.
    std::uint32_t shiftedLimb(std::int64_t shift, int i) const noexcept
    {
        const std::int64_t whole = shift / 32;
        const int rest = static_cast<int>(shift % 32);
        const std::uint32_t high = limbAt(i - whole);
        if (rest == 0)
            return high;
        return (high << rest) | (limbAt(i - whole - 1) >> (32 - rest));
    }

    void trim() noexcept
    {
        while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0)
            --size_;
    }

    std::array<std::uint32_t, kCapacity> limbs_;
    int size_ = 0;
};

}  // namespace calc

// SPDX-License-Identifier: MIT
// A result text held inline: both writers produce at most 23 characters ("-" and 18 integer
// digits, the separator and two decimals; or 15 digits, the separator and "E-4951"), so a
// result never needs the heap, which keeps a batch of millions of cases at the speed of the
// calculation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace calc {

class ResultText {
public:
    static constexpr std::size_t kCapacity = 30;

    ResultText() noexcept = default;
    ResultText(std::string_view text) noexcept  // cut to kCapacity; writers never come near it
        : size_(static_cast<std::uint8_t>(text.size() < kCapacity ? text.size() : kCapacity))
    {
        std::memcpy(chars_, text.data(), size_);
    }

    std::string_view view() const noexcept { return {chars_, size_}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }

    friend bool operator==(const ResultText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ResultText& text)
    {
        return out << text.view();
    }

private:
    char chars_[kCapacity] = {};
    std::uint8_t size_ = 0;
};

}  // namespace calc

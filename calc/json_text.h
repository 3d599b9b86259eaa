// SPDX-License-Identifier: MIT
// JSON text is UTF-8: the evaluator reads its lines and writes its answers with these, and the
// page's generator writes its data.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace calc {

// The UTF-8 sequence at the start of a text: how many bytes it takes, and whether it is well
// formed (no overlong form, no surrogate, nothing beyond U+10FFFF, not cut off). An ill-formed
// one is its longest start that could still have begun a well-formed sequence, at least one
// byte: the part that one U+FFFD replaces.
struct Utf8Sequence {
    std::size_t length;
    bool wellFormed;
};
Utf8Sequence utf8SequenceAt(std::string_view text) noexcept;  // text not empty

// Bytes a string passes over as they are: printable ASCII but '"' and '\\'.
inline constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// The first byte at or after p that a string cannot simply pass over: '"', '\\', a control
// character or the start of a multi-byte UTF-8 sequence. Eight bytes are looked at at once,
// which finds the end of a short operand text without a branch per byte, and passes over long
// ones quickly; the last few bytes of a line one by one.
inline const char* skipPlainJson(const char* p, const char* end) noexcept
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // A high bit in each byte that is below 0x20, '"', '\\' or at least 0x80. A flag may also
        // be set wrongly above a true one (borrows), never below it.
        const auto zeroByte = [&](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
        const std::uint64_t special = ((word - 0x20 * kOnes) & ~word & kHighBits)
                                      | zeroByte(word ^ ('"' * kOnes))
                                      | zeroByte(word ^ ('\\' * kOnes)) | (word & kHighBits);
        if (special == 0) {
            p += 8;
            continue;
        }
        if constexpr (std::endian::native == std::endian::little)
            return p + std::countr_zero(special) / 8;
        break;
    }
    while (p != end && kPlainBytes[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

// Whether text goes into a JSON string as it is: well-formed UTF-8 with nothing to escape.
bool isPlainJson(std::string_view text) noexcept;

// Appends text as a JSON string, quotes included: '"', '\\' and the control characters U+0000
// to U+001F escaped (\b \f \n \r \t, the others as \u00xx), everything else as it is. Bytes that
// are no valid UTF-8 become U+FFFD, so an answer is valid UTF-8 whatever it is given (a number
// format with a separator byte beyond ASCII, which the command line no longer lets through).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace calc

// SPDX-License-Identifier: MIT
// JSON text is UTF-8: the evaluator reads its lines and writes its answers with these, and the
// page's generator writes its data.
#pragma once

#include <cstddef>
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

// Appends text as a JSON string, quotes included: '"', '\\' and the control characters U+0000
// to U+001F escaped (\b \f \n \r \t, the others as \u00xx), everything else as it is. Bytes that
// are no valid UTF-8 become U+FFFD, so an answer is valid UTF-8 whatever it is given (a number
// format with a separator byte beyond ASCII, which the command line no longer lets through).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace calc

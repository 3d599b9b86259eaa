// SPDX-License-Identifier: MIT
#include "ui/first_line.h"

#include <algorithm>

namespace ui {

namespace {

std::ptrdiff_t firstLineBreak(std::u16string_view text, std::ptrdiff_t from = 0)
{
    const auto found = std::find_if(text.begin() + from, text.end(), isLineBreak);
    return found == text.end() ? -1 : found - text.begin();
}

}  // namespace

bool isLineBreak(char16_t c) noexcept
{
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

void FirstLineRule::apply(std::u16string& input, std::ptrdiff_t& pos)
{
    if (firstLineBreak(input) < 0) {
        accepted_ = input;
        return;
    }
    const auto size = static_cast<std::ptrdiff_t>(input.size());
    const auto acceptedSize = static_cast<std::ptrdiff_t>(accepted_.size());
    std::ptrdiff_t start = 0;
    std::ptrdiff_t end = size;
    const std::ptrdiff_t after = size - pos;
    if (pos >= 0 && pos <= size && after <= acceptedSize
        && std::u16string_view(accepted_).substr(static_cast<std::size_t>(acceptedSize - after))
               == std::u16string_view(input).substr(static_cast<std::size_t>(pos))) {
        // What came in ends at the caret and began where the text first differs from the one
        // before (never past the caret, never into the part after it).
        const std::ptrdiff_t limit = std::min(pos, acceptedSize - after);
        while (start < limit && accepted_[static_cast<std::size_t>(start)] == input[static_cast<std::size_t>(start)])
            ++start;
        end = pos;
    }
    const std::ptrdiff_t cut = firstLineBreak(input, start);
    if (cut >= 0 && cut < end) {
        input.erase(static_cast<std::size_t>(cut), static_cast<std::size_t>(end - cut));
        end = cut;
    }
    // Only if the text before was not the one seen here (some change passed by unchecked) can a
    // break be left; no field ever keeps one.
    if (const std::ptrdiff_t left = firstLineBreak(input); left >= 0) {
        input.resize(static_cast<std::size_t>(left));
        end = std::min(end, left);
    }
    pos = end;
    accepted_ = input;
}

}  // namespace ui

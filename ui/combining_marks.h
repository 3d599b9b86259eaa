// SPDX-License-Identifier: MIT
// Unicode's combining marks, as code point ranges in ascending order (ui/combining_marks.cpp,
// written by a generator).
#pragma once

#include <algorithm>
#include <iterator>

namespace ui {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

extern const CodePointRange kCombiningMarks[299];

inline bool isCombiningMark(char32_t c) noexcept
{
    const auto after = std::upper_bound(std::begin(kCombiningMarks), std::end(kCombiningMarks), c,
                                        [](char32_t v, const CodePointRange& r) { return v < r.first; });
    return after != std::begin(kCombiningMarks) && c <= std::prev(after)->last;
}

}  // namespace ui

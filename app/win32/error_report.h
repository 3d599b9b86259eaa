// SPDX-License-Identifier: MIT
// The text an error report shows. The message box sizes itself to its text, and a text of a
// million characters (a long operand quoted in the message) would make it larger than the
// screen, its OK button out of reach. So, as in the Qt window's report, a text longer than
// kLongestShown is shown as its first and last kShownEnds characters around "…", and a word
// longer than kLongestUnbrokenWord gets break opportunities (zero-width spaces) so the box can
// wrap it. Neither a character of two UTF-16 units nor a base character and its combining mark
// are parted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kLongestShown = 2000;
inline constexpr std::size_t kShownEnds = 500;
inline constexpr std::size_t kLongestUnbrokenWord = 20;

std::wstring shownReportText(std::wstring_view text);

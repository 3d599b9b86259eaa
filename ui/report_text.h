// SPDX-License-Identifier: MIT
// How an error report's text is shown and copied, the same in every front end's box.
//
// The text is shown whole up to kLongestShownReport UTF-16 units. A longer one (a pasted operand
// of megabytes, quoted by the conversion error) is shown as its first and last kShownReportEnds
// units around "…": a box lays its text out several times while it sizes itself (Qt at about
// 10 ms per thousand characters), so a megabyte would freeze the window for minutes and make
// the box larger than any screen, and a line that long cannot be read anyway.
//
// A box wraps its text at spaces only, so a word longer than kLongestUnbrokenWord (a long
// operand) would run off the box's edge: inside such a word a line may break between any two
// characters, never inside a character of two UTF-16 units and never before a combining mark.
// The front end realises those break points its own way; they are no characters of the text.
//
// Whatever copies from the box copies the whole text: a selection of the shown text copies what
// it stands for (a selection over the "…" takes in everything the "…" stands for), and the box's
// own Ctrl+C copies caption, whole text and button as system message boxes lay that out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr std::size_t kLongestShownReport = 2000;
inline constexpr std::size_t kShownReportEnds = 500;
inline constexpr std::size_t kLongestUnbrokenWord = 20;

inline constexpr char16_t kReportEllipsis = u'\u2026';

struct ShownReport {
    // What the box shows.
    std::u16string text;
    // Positions in `text`, ascending, at which a line may break inside a long word.
    std::vector<std::size_t> breaks;
    // For each position in `text` and for its end, the position in the whole text.
    std::vector<std::size_t> wholeAt;
};

// The spaces at which a box wraps a line by itself; the no-break spaces (U+00A0, U+2007,
// U+202F) belong to their word.
bool isWrapSpace(char16_t c) noexcept;

// The shown form of a report's text (the message already completed by its full stop).
ShownReport showReport(std::u16string_view whole);

// What a selection of shown.text[from, to) copies: the part of the whole text it stands for.
std::u16string_view copiedSelection(const ShownReport& shown, std::u16string_view whole, std::size_t from,
                                    std::size_t to);

// What Ctrl+C on the box copies: a rule, the caption, a rule, the whole text, a rule, the
// button's caption, a rule, each on its own line.
std::u16string copiedReport(std::u16string_view caption, std::u16string_view whole, std::u16string_view button);

// The caption of the report's one button.
inline constexpr std::u16string_view kReportButton = u"OK";

// The shown text with the break points marked by `mark` (U+200B for a toolkit that breaks at a
// zero-width space), for a toolkit that takes them as characters; copying must then go through
// copiedSelection on positions without the marks (unmarkedPosition).
std::u16string withBreaks(const ShownReport& shown, char16_t mark);

// The position in shown.text of position `marked` in withBreaks(shown, …).
std::size_t unmarkedPosition(const ShownReport& shown, std::size_t marked);

// UTF-8 <-> UTF-16 for the front ends that hold texts in UTF-8 (the page's core interface).
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace ui

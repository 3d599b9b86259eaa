// SPDX-License-Identifier: MIT
// A field holds one line. Of a text with line breaks that comes in, by whatever route (typed,
// pasted by key, menu or middle click, dropped, from an input method, set by the program), only
// its first line is kept; what stood around the insertion point stays. A tab is no line break.
// So "5" copied from a terminal ("5\n") arrives as "5", and "1\n2" as "1".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// LF, CR, VT, FF, NEL and the Unicode line and paragraph separators.
bool isLineBreak(char16_t c) noexcept;

// Follows one field's text. The toolkit hands it every new text with the caret after what came
// in, before it is shown; it knows the text accepted before, and so where the new part begins.
class FirstLineRule {
public:
    // Cuts what came in at its first line break and moves the caret to the end of what stays.
    void apply(std::u16string& text, std::ptrdiff_t& caret);

    // A text set without passing apply() (the field's start, say).
    void accepted(std::u16string_view text) { accepted_ = text; }

private:
    std::u16string accepted_;
};

}  // namespace ui

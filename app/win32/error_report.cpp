// SPDX-License-Identifier: MIT
#include "app/win32/error_report.h"

#include <windows.h>

namespace {

constexpr wchar_t kBreakOpportunity = L'\u200B';
constexpr wchar_t kEllipsis = L'\u2026';

bool isSpace(wchar_t c)
{
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_SPACE);
}

bool isMark(wchar_t c)
{
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & (C3_NONSPACING | C3_DIACRITIC | C3_VOWELMARK));
}

bool breakableBetween(wchar_t before, wchar_t after)
{
    return !IS_HIGH_SURROGATE(before) && !IS_LOW_SURROGATE(after) && !isMark(after);
}

// Counts the non-space units since the last space or inserted break, and adds a zero-width space
// once the count reaches kLongestUnbrokenWord; a 45-unit word gets breaks after its 20th and 40th
// units, and a later unit where a pair or mark forbids it.
void appendShown(std::wstring_view text, std::wstring& shown)
{
    std::size_t wordLength = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        shown += text[i];
        wordLength = isSpace(text[i]) ? 0 : wordLength + 1;
        if (wordLength >= kLongestUnbrokenWord && i + 1 < text.size() && !isSpace(text[i + 1])
            && breakableBetween(text[i], text[i + 1])) {
            shown += kBreakOpportunity;
            wordLength = 0;
        }
    }
}

}  // namespace

std::wstring shownReportText(std::wstring_view text)
{
    std::wstring shown;
    if (text.size() <= kLongestShown) {
        appendShown(text, shown);
        return shown;
    }
    // A 500th unit that is a high surrogate leaves its pair out, so the head is 499 units;
    // likewise a tail starting on a low surrogate is 499.
    const std::size_t head = kShownEnds - (IS_HIGH_SURROGATE(text[kShownEnds - 1]) ? 1 : 0);
    const std::size_t tail = kShownEnds - (IS_LOW_SURROGATE(text[text.size() - kShownEnds]) ? 1 : 0);
    appendShown(text.substr(0, head), shown);
    shown += kEllipsis;
    // The ellipsis goes between the two calls, so no break opportunity is ever inserted beside it.
    appendShown(text.substr(text.size() - tail), shown);
    return shown;
}

// SPDX-License-Identifier: MIT
#include "ui/report_text.h"

#include "ui/combining_marks.h"

#include <algorithm>

namespace ui {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool isWrapSpace(char16_t c) noexcept
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0x1680:
    case 0x2028: case 0x2029: case 0x205F: case 0x3000:
        return true;
    default:
        // Of the U+2000–U+200A spaces only U+2007, the figure space, is not a wrap point.
        return c >= 0x2000 && c <= 0x200A && c != 0x2007;
    }
}

namespace {

// The code point that starts at text[i].
char32_t codePointAt(std::u16string_view text, std::size_t i)
{
    if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    return text[i];
}

bool breakableBefore(std::u16string_view text, std::size_t i)
{
    // No break before the second half of a pair or before a combining mark, so neither can start a
    // new line.
    return !isLowSurrogate(text[i]) && !isCombiningMark(codePointAt(text, i));
}

// Appends whole[from, to) to `shown`, with the break points of its long words.
void appendShown(std::u16string_view whole, std::size_t from, std::size_t to, ShownReport& shown)
{
    std::size_t i = from;
    while (i < to) {
        // Each wrap space is copied on its own; only the runs between them count as words.
        if (isWrapSpace(whole[i])) {
            shown.wholeAt.push_back(i);
            shown.text += whole[i++];
            continue;
        }
        std::size_t end = i;
        while (end < to && !isWrapSpace(whole[end]))
            ++end;
        // Only a word longer than kLongestUnbrokenWord gets break points, one before each unit but
        // its first that breakableBefore allows; breaks hold offsets into shown.text, and wholeAt
        // the matching offset into whole.
        const bool longWord = end - i > kLongestUnbrokenWord;
        for (std::size_t k = i; k < end; ++k) {
            if (longWord && k > i && breakableBefore(whole, k))
                shown.breaks.push_back(shown.text.size());
            shown.wholeAt.push_back(k);
            shown.text += whole[k];
        }
        i = end;
    }
}

}  // namespace

ShownReport showReport(std::u16string_view whole)
{
    ShownReport shown;
    if (whole.size() <= kLongestShownReport) {
        appendShown(whole, 0, whole.size(), shown);
    } else {
        // Never split a character of two units into halves.
        const std::size_t head = kShownReportEnds - (isHighSurrogate(whole[kShownReportEnds - 1]) ? 1 : 0);
        const std::size_t tail =
            kShownReportEnds - (isLowSurrogate(whole[whole.size() - kShownReportEnds]) ? 1 : 0);
        appendShown(whole, 0, head, shown);
        shown.wholeAt.push_back(head);
        shown.text += kReportEllipsis;
        appendShown(whole, whole.size() - tail, whole.size(), shown);
    }
    // The closing entry maps the position after the last shown unit to whole.size(), so a
    // selection up to the end copies to the end.
    shown.wholeAt.push_back(whole.size());
    return shown;
}

std::u16string_view copiedSelection(const ShownReport& shown, std::u16string_view whole, std::size_t from,
                                    std::size_t to)
{
    const std::size_t last = shown.text.size();
    from = std::min(from, last);
    // Out-of-range and reversed selections are clamped: from past the end becomes the end, and to
    // below from becomes from, so (5, 2) copies nothing.
    to = std::clamp(to, from, last);
    // wholeAt maps the "…" to the start of what it stands for, and the position after it to the
    // end of that: a selection over it takes it all in.
    const std::size_t begin = shown.wholeAt[from];
    const std::size_t end = shown.wholeAt[to];
    return whole.substr(begin, end - begin);
}

std::u16string copiedReport(std::u16string_view caption, std::u16string_view whole, std::u16string_view button)
{
    const std::u16string_view rule = u"---------------------------\n";
    std::u16string copied;
    // The extra 8 units cover the two single newlines and the four units of "   \n".
    copied.reserve(whole.size() + caption.size() + 4 * rule.size() + button.size() + 8);
    copied.append(rule).append(caption).append(u"\n").append(rule);
    copied.append(whole).append(u"\n").append(rule);
    copied.append(button).append(u"   \n").append(rule);
    return copied;
}

std::u16string withBreaks(const ShownReport& shown, char16_t mark)
{
    std::u16string marked;
    marked.reserve(shown.text.size() + shown.breaks.size());
    std::size_t from = 0;
    // Breaks are ascending, since appendShown pushes growing sizes, so "abcdef" with breaks {2, 4}
    // and mark '|' becomes "ab|cd|ef".
    for (std::size_t at : shown.breaks) {
        marked.append(shown.text, from, at - from);
        marked += mark;
        from = at;
    }
    marked.append(shown.text, from, std::u16string::npos);
    return marked;
}

std::size_t unmarkedPosition(const ShownReport& shown, std::size_t marked)
{
    // Each break point before `marked` added one mark; a position on a mark counts as the
    // character after it.
    std::size_t marks = 0;
    for (std::size_t at : shown.breaks) {
        // With breaks {2, 4}, marked 3 ('c' in "ab|cd|ef") passes the first break (2 < 3) and
        // stops at 4+1, giving 2; marked 2, the mark itself, also gives 2, the 'c' after it.
        if (at + marks >= marked)
            break;
        ++marks;
    }
    return std::min(marked - marks, shown.text.size());
}

std::u16string utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: 00–7F one byte, C2–DF two, E0–EF three, F0–F4 four;
        // continuation bytes, C0, C1 and F5–FF give 0 and are invalid.
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5                    ? 4
                                                                            : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        // Each following byte must have the form 10xxxxxx and adds six payload bits.
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no characters.
        valid = valid && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF))
                && !(c >= 0xD800 && c <= 0xDFFF);
        // An invalid sequence becomes one U+FFFD and only its lead byte is skipped, so the next
        // byte is read again as a possible lead.
        if (!valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Above the BMP the value splits into a pair: U+1F600 gives D83D DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A valid pair is read as one code point, with i++ plus the loop's step passing both
        // units; a lone surrogate is written as U+FFFD.
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            c = codePointAt(text, i++);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        // The byte count follows the value: one below 0x80, two below 0x800, three below 0x10000,
        // else four; U+FFFD becomes EF BF BD.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace ui

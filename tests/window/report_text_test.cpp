// SPDX-License-Identifier: MIT
// The error report's text as every front end's box shows and copies it.
#include "ui/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::kLongestShownReport;
using ui::kShownReportEnds;

// Builds a string of n ASCII digits that cycle through 0 to 9, so digits(12) is "012345678901". It
// has no space, so it forms one word n characters long.
std::u16string digits(std::size_t n)
{
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char16_t>(u'0' + i % 10);
    return text;
}

// Puts the operand in quotes and adds a fixed sentence after it. A long digit operand therefore
// gives a report that is mostly one unbroken word.
std::u16string conversionReport(const std::u16string& operand)
{
    return u"'" + operand + u"' ist kein gültiger Gleitkommawert.";
}

// For short texts the shown text equals the whole text, and wholeAt has one entry per position,
// the end included. Breaks fall only between the characters of a word longer than 20, so a
// 21-character word starting at index 2 gets the 20 breaks 3 to 22.
TEST(ReportText, ShortTextsAreShownWholeWithBreaksOnlyInLongWords)
{
    const struct {
        std::u16string whole;
        std::vector<std::size_t> breaks;
    } cases[] = {
        {u"", {}},
        {u"Division durch Null.", {}},
        // 20 characters make no long word; 21 do, and break between any two of them.
        {u"a " + digits(20) + u" b", {}},
        {u"a " + digits(21), {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        // No break inside a pair of UTF-16 units, nor before a combining mark.
        {u"\U0001D7CE\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4\U0001D7D5\U0001D7D6\U0001D7D7\U0001D7D8",
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        // A no-break space belongs to its word.
        {u"0123456789\u00A00123456789", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const auto& c : cases) {
        const ui::ShownReport shown = ui::showReport(c.whole);
        EXPECT_EQ(shown.text, c.whole);
        // Streams the size so that a failing case can be identified.
        EXPECT_EQ(shown.breaks, c.breaks) << shown.text.size();
        ASSERT_EQ(shown.wholeAt.size(), c.whole.size() + 1);
        EXPECT_EQ(ui::copiedSelection(shown, c.whole, 0, shown.text.size()), c.whole);
    }
}

// A report of 3000 digits is longer than kLongestShownReport. It is shown as the first
// kShownReportEnds units, kReportEllipsis, then the last kShownReportEnds units.
TEST(ReportText, AThreeThousandDigitReportIsShortenedAroundAnEllipsisAndCopiedWhole)
{
    const std::u16string whole = conversionReport(digits(3000));
    const ui::ShownReport shown = ui::showReport(whole);
    ASSERT_GT(whole.size(), kLongestShownReport);
    EXPECT_EQ(shown.text.size(), 2 * kShownReportEnds + 1);
    EXPECT_EQ(shown.text.substr(0, kShownReportEnds), whole.substr(0, kShownReportEnds));
    EXPECT_EQ(shown.text[kShownReportEnds], ui::kReportEllipsis);
    EXPECT_EQ(shown.text.substr(kShownReportEnds + 1), whole.substr(whole.size() - kShownReportEnds));
    // The whole selection, and any selection over the "…", copies all it stands for.
    EXPECT_EQ(ui::copiedSelection(shown, whole, 0, shown.text.size()), whole);
    // This selection spans the head's last unit, the ellipsis and the tail's first unit. It copies
    // all the hidden middle plus one unit on each side, which is whole.size() - 2 *
    // kShownReportEnds + 2 units.
    EXPECT_EQ(ui::copiedSelection(shown, whole, kShownReportEnds - 1, kShownReportEnds + 2),
              whole.substr(kShownReportEnds - 1, whole.size() - 2 * kShownReportEnds + 2));
    // Inside the head, shown positions map one to one, so [1, 4) copies whole[1..3].
    EXPECT_EQ(ui::copiedSelection(shown, whole, 1, 4), whole.substr(1, 3));
    // Out of range selections are clamped, not read past the end.
    EXPECT_EQ(ui::copiedSelection(shown, whole, 5, 1'000'000), whole.substr(5));
    EXPECT_EQ(ui::copiedSelection(shown, whole, 9, 3), u"");
}

// Each emoji's high unit sits at the last place before a cut and its low unit at the first place
// after it. The check requires every high unit in the shown text to be directly followed by a low
// unit.
TEST(ReportText, ShorteningNeverSplitsACharacterOfTwoUnits)
{
    // A pair of units standing across the head's end and across the tail's start.
    std::u16string whole = digits(kShownReportEnds - 1) + u"\U0001F600" + digits(3000) + u"\U0001F600"
                           + digits(kShownReportEnds - 1);
    const ui::ShownReport shown = ui::showReport(whole);
    for (std::size_t i = 0; i + 1 < shown.text.size(); ++i) {
        const bool high = shown.text[i] >= 0xD800 && shown.text[i] <= 0xDBFF;
        const bool low = shown.text[i + 1] >= 0xDC00 && shown.text[i + 1] <= 0xDFFF;
        EXPECT_EQ(high, low) << i;
    }
    EXPECT_EQ(ui::copiedSelection(shown, whole, 0, shown.text.size()), whole);
}

// The shown size stays 2 * kShownReportEnds + 1 however long the report is, yet a full copy still
// returns every unit.
TEST(ReportText, AMillionCharacterReportIsShownInAThousandAndOne)
{
    const std::u16string whole = conversionReport(digits(1'000'000));
    const ui::ShownReport shown = ui::showReport(whole);
    EXPECT_EQ(shown.text.size(), 2 * kShownReportEnds + 1);
    EXPECT_EQ(ui::copiedSelection(shown, whole, 0, shown.text.size()).size(), whole.size());
}

// The 23-digit word gets breaks. withBreaks inserts one mark per break, so the marked text grows
// by exactly breaks.size().
TEST(ReportText, BreakMarksComeAndGoWithoutLosingPositions)
{
    const std::u16string whole = u"x " + digits(23);
    const ui::ShownReport shown = ui::showReport(whole);
    const std::u16string marked = ui::withBreaks(shown, u'\u200B');
    EXPECT_EQ(marked.size(), shown.text.size() + shown.breaks.size());
    // Every position in the marked text maps back onto the character it shows.
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == u'\u200B')
            continue;
        EXPECT_EQ(shown.text[ui::unmarkedPosition(shown, i)], marked[i]) << i;
    }
    // The marked end maps to the shown end.
    EXPECT_EQ(ui::unmarkedPosition(shown, marked.size()), shown.text.size());
}

TEST(ReportText, CtrlCCopiesCaptionWholeTextAndButtonAsMessageBoxesDo)
{
    const std::u16string whole = conversionReport(digits(3000));
    // The expected text shows the copied layout: dashed rules around the caption, the text and the
    // button, with the button followed by three spaces.
    EXPECT_EQ(ui::copiedReport(u"rechner", u"Division durch Null.", ui::kReportButton),
              u"---------------------------\nrechner\n---------------------------\nDivision durch Null.\n"
              u"---------------------------\nOK   \n---------------------------\n");
    const std::u16string copied = ui::copiedReport(u"rechner", whole, ui::kReportButton);
    EXPECT_NE(copied.find(whole), std::u16string::npos);
    // A copy holds the whole report, with no ellipsis, and no break marks.
    EXPECT_EQ(copied.find(u'\u200B'), std::u16string::npos);
}

TEST(ReportText, BoxesWrapAtSpacesButNotAtNoBreakSpaces)
{
    const struct {
        char16_t c;
        bool wraps;
    } cases[] = {
        {u' ', true},       {u'\t', true},      {u'\u3000', true},  {u'\u2003', true}, {u'a', false},
        {u'\u00A0', false}, {u'\u2007', false}, {u'\u202F', false}, {u'\u200B', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::isWrapSpace(c.c), c.wraps) << std::hex << static_cast<int>(c.c);
}

TEST(ReportText, Utf8RoundTripsAndInvalidBytesBecomeReplacementCharacters)
{
    const std::string text = "'ä€\xF0\x9F\x98\x80' ist kein gültiger Gleitkommawert.";
    EXPECT_EQ(ui::utf8FromUtf16(ui::utf16FromUtf8(text)), text);
    // Each rejected byte becomes its own U+FFFD. The lone 0xFF gives one, the two bytes C0 AF give
    // two, and the three bytes ED A0 80 give three.
    EXPECT_EQ(ui::utf16FromUtf8("a\xFF" "b\xC0\xAF" "c\xED\xA0\x80"), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD");
    // An unpaired high surrogate is encoded as U+FFFD, which is EF BF BD.
    EXPECT_EQ(ui::utf8FromUtf16(u"a\xD800z"), "a\xEF\xBF\xBDz");
}

}  // namespace

// SPDX-License-Identifier: MIT
// A field keeps the first line of what comes in, and what stood around the insertion point.
#include "ui/first_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST(FirstLineRule, KeepsTheFirstLineOfWhatCameIn)
{
    const struct {
        std::u16string before;  // the field's text before
        std::u16string after;   // what the toolkit proposes
        std::ptrdiff_t caret;   // after what came in
        std::u16string kept;
        std::ptrdiff_t keptCaret;
    } cases[] = {
        {u"", u"5\n", 2, u"5", 1},                      // copied from a terminal
        {u"", u"1\n2", 3, u"1", 1},
        {u"", u"1\r\n2", 4, u"1", 1},
        {u"ab", u"a1\n2b", 4, u"a1b", 2},              // pasted between a and b
        {u"ab", u"ab\nx", 4, u"ab", 2},
        {u"", u"\n5", 2, u"", 0},                       // an empty first line
        {u"", u"1\t2", 3, u"1\t2", 3},                 // a tab is no line break
        {u"", u"1\v2", 3, u"1", 1},
        {u"", u"1\f2", 3, u"1", 1},
        {u"", u"1\u00852", 3, u"1", 1},
        {u"", u"1\u20282", 3, u"1", 1},
        {u"", u"1\u20292", 3, u"1", 1},
        {u"12", u"12", 2, u"12", 2},                    // no break: untouched
        {u"x", u"y\nz", 3, u"y", 1},                    // the whole text replaced (set)
    };
    for (const auto& c : cases) {
        ui::FirstLineRule rule;
        rule.accepted(c.before);
        std::u16string text = c.after;
        std::ptrdiff_t caret = c.caret;
        rule.apply(text, caret);
        EXPECT_EQ(utf8(text), utf8(c.kept)) << "from " << utf8(c.after);
        EXPECT_EQ(caret, c.keptCaret) << "from " << utf8(c.after);
    }
}

// A text that reached the field without passing the rule is still cut, never kept with a break.
TEST(FirstLineRule, NoTextKeepsABreakWhateverTheRuleSawBefore)
{
    ui::FirstLineRule rule;
    rule.accepted(u"a\nb");
    std::u16string text = u"a\nbc";
    std::ptrdiff_t caret = 4;
    rule.apply(text, caret);
    EXPECT_EQ(utf8(text), "a");
    EXPECT_EQ(caret, 1);
}

TEST(FirstLineRule, FollowsTheFieldFromOneChangeToTheNext)
{
    ui::FirstLineRule rule;
    std::u16string text = u"12";
    std::ptrdiff_t caret = 2;
    rule.apply(text, caret);
    text = u"1x\ny2";  // "x\ny" pasted between 1 and 2
    caret = 4;
    rule.apply(text, caret);
    EXPECT_EQ(utf8(text), "1x2");
    EXPECT_EQ(caret, 2);
}

}  // namespace

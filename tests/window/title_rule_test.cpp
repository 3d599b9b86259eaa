// SPDX-License-Identifier: MIT
// The application title from the executable's path, with a lower-casing of ASCII and a few
// letters beyond it standing in for the system's.
#include "ui/title_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string lowerCase(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if ((c >= u'A' && c <= u'Z') || c == u'Ä' || c == u'Ö' || c == u'Ü')
            c = static_cast<char16_t>(c + 0x20);
    }
    return lower;
}

TEST(TitleRule, FileNameUpToTheFirstDotWithAllButTheFirstCharacterInLowerCase)
{
    const struct {
        std::u16string_view path;
        std::u16string_view separators;
        std::u16string_view title;
    } cases[] = {
        {u"/opt/CALC.EXE", u"/", u"Calc"},
        {u"/usr/bin/rechner", u"/", u"rechner"},
        {u"/tmp/UI_App_Tests.bin", u"/", u"Ui_app_tests"},
        {u"/tmp/my.prog.exe", u"/", u"my"},
        {u"/tmp/.hidden", u"/", u""},
        {u"/tmp/ÄRGER.EXE", u"/", u"Ärger"},
        {u"/tmp/äRGER", u"/", u"ärger"},  // the first character keeps its case
        {u"C:\\Programme\\RECHNER.EXE", u"\\/", u"Rechner"},
        {u"C:/Programme/Rechner.exe", u"\\/", u"Rechner"},
        {u"/tmp/a\\B.exe", u"/", u"a\\b"},  // a backslash is a file name's character on Linux
        {u"RECHNER", u"/", u"Rechner"},
        {u"", u"/", u""},
        {u"/tmp/\U0001D400BC", u"/", u"\U0001D400bc"},  // a first character of two UTF-16 units
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ui::applicationTitle(c.path, c.separators, lowerCase) == c.title)
            << std::string(c.path.begin(), c.path.end());
    }
}

TEST(TitleRule, OnlyThePathsFirst255CharactersCount)
{
    const std::u16string folder = u"/" + std::u16string(243, u'd') + u"/";  // 245 characters
    EXPECT_TRUE(ui::applicationTitle(folder + u"RECHNER.EXE", u"/", lowerCase) == u"Rechner");
    EXPECT_TRUE(ui::applicationTitle(folder + u"RECHNERPROGRAMM", u"/", lowerCase) == u"Rechnerpro");
    EXPECT_TRUE(ui::applicationTitle(folder + std::u16string(20, u'\u00C4'), u"/", lowerCase)
                == u"\u00C4" + std::u16string(9, u'\u00E4'));
    // Characters, not UTF-16 units: ten characters outside the basic plane fit as well.
    std::u16string wide;
    for (int i = 0; i < 12; ++i)
        wide += u"\U0001D400";
    EXPECT_TRUE(ui::applicationTitle(folder + wide, u"/", lowerCase).size() == 20u);
    // A cut through the folder leaves its part as the name.
    EXPECT_TRUE(ui::applicationTitle(u"/" + std::u16string(300, u'X'), u"/", lowerCase)
                == u"X" + std::u16string(253, u'x'));
}

}  // namespace

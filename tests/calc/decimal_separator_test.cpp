// SPDX-License-Identifier: MIT
// The separator a locale's decimal mark gives: the mark itself only when it is one ASCII
// character, the one rule for the C library's locale, Windows' locale setting and the browser.
#include "calc/decimal_separator.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(SeparatorFromLocaleMark, OneAsciiCharacterOrElseAPoint)
{
    const struct {
        std::string_view mark;
        char separator;
    } cases[] = {
        {",", ','},
        {".", '.'},
        {"'", '\''},
        {"\xD9\xAB", '.'},      // U+066B ARABIC DECIMAL SEPARATOR: two bytes in UTF-8
        {"\xC2\xB7", '.'},      // U+00B7 MIDDLE DOT
        {"\xE9", '.'},          // a byte of some 8-bit code page
        {"", '.'},
        {std::string_view("\0", 1), '.'},
        {",,", '.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc::separatorFromLocaleMark(c.mark), c.separator) << "mark of " << c.mark.size() << " bytes";
}

}  // namespace

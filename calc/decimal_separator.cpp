// SPDX-License-Identifier: MIT
#include "calc/decimal_separator.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace calc {

char separatorFromLocaleMark(std::string_view mark) noexcept
{
    const bool ascii = mark.size() == 1 && static_cast<unsigned char>(mark[0]) > 0
                       && static_cast<unsigned char>(mark[0]) < 0x80;
    return ascii ? mark[0] : '.';
}

char localeDecimalSeparator() noexcept
{
#ifdef _WIN32
    // Room for one character and the terminator: a longer mark makes the query fail.
    wchar_t mark[2];
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 2) != 2)
        return '.';
    // A character beyond ASCII is more than one byte in UTF-8, which is all the rule needs to know.
    const char ascii = static_cast<char>(mark[0]);
    return separatorFromLocaleMark(mark[0] < 0x80 ? std::string_view(&ascii, 1) : std::string_view("\xC2\x80", 2));
#else
    // A locale object of our own, so the answer does not depend on whether (or how) somebody
    // called setlocale() on the process. A locale that is named but not generated on this
    // system cannot be had, and then "." applies.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char separator = separatorFromLocaleMark(radix != nullptr ? std::string_view(radix) : std::string_view());
    freelocale(user);
    return separator;
#endif
}

}  // namespace calc

// SPDX-License-Identifier: MIT
#include "calc/decimal_separator.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace calc {

char localeDecimalSeparator() noexcept
{
#ifdef _WIN32
    // Room for one character and the terminator: a longer mark makes the query fail.
    wchar_t mark[2];
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 2) != 2)
        return '.';
    const unsigned code = static_cast<unsigned>(mark[0]);
#else
    // A locale object of our own, so the answer does not depend on whether (or how) somebody
    // called setlocale() on the process. A locale that is named but not generated on this
    // system cannot be had, and then "." applies.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const bool oneByte = radix != nullptr && radix[0] != '\0' && radix[1] == '\0';
    const unsigned code = oneByte ? static_cast<unsigned char>(radix[0]) : '.';
    freelocale(user);
#endif
    // Texts are UTF-8: a mark beyond ASCII is more than one byte, which the separator cannot be.
    return code > 0 && code < 0x80 ? static_cast<char>(code) : '.';
}

}  // namespace calc

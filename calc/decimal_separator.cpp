#include "calc/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

namespace calc {

char localeDecimalSeparator() noexcept
{
    // A locale object of our own, so the answer does not depend on whether (or how) somebody
    // called setlocale() on the process.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    char separator = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(user);
    return separator;
}

}  // namespace calc

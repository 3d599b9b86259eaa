#include "calc/decimal_separator.h"

#include <atomic>
#include <langinfo.h>
#include <locale.h>

namespace calc {

namespace {
// 0 means "not chosen yet": the first conversion then asks the locale.
std::atomic<char> g_separator{0};
}  // namespace

char decimalSeparator() noexcept
{
    char separator = g_separator.load(std::memory_order_relaxed);
    if (separator == 0) {
        separator = localeDecimalSeparator();
        g_separator.store(separator, std::memory_order_relaxed);
    }
    return separator;
}

void setDecimalSeparator(char separator) noexcept
{
    g_separator.store(separator, std::memory_order_relaxed);
}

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

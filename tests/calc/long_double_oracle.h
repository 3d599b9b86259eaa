// SPDX-License-Identifier: MIT
// Where `long double` is the x87 extended format and the C library is glibc, its strtold and
// printf round correctly and serve as an oracle independent of the core and of the exact
// reference. Elsewhere (aarch64, Windows) they are not the extended format or not correctly
// rounded, and the tests use only the exact reference (exact_reference.h).
#pragma once

#include "calc/numeric/extended.h"

#include <cfloat>
#include <cstdlib>

#if LDBL_MANT_DIG == 64 && defined(__GLIBC__) && !defined(RECHNER_WITHOUT_LONG_DOUBLE_ORACLE)
#define RECHNER_LONG_DOUBLE_ORACLE 1

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

namespace oracle {

inline calc::Extended fromLongDouble(long double value)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    calc::ExtendedBits bits{};
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.signAndExponent, bytes + 8, 2);
    return calc::decompose(bits);
}

inline long double toLongDouble(const calc::Extended& value)
{
    const calc::ExtendedBits bits = calc::compose(value);
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.signAndExponent, 2);
    long double result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

// strtold in the "C" locale, whatever the process's locale is. The text uses "," as separator;
// empty when the value overflows.
inline std::optional<calc::Extended> strtoldValue(std::string text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::replace(text.begin(), text.end(), ',', '.');
    const long double value = strtold_l(text.c_str(), nullptr, c);
    if (value > LDBL_MAX || value < -LDBL_MAX)
        return std::nullopt;
    return fromLongDouble(value);
}

// "0.d1…d18 × 10^E" as "[-]d1…d18eE", from printf's "%.17Le" under the "C" locale.
inline std::string printfDigits(const calc::Extended& value)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(c);
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", toLongDouble(value));
    uselocale(previous);
    // text is [-]d.ddddddddddddddddde±x…
    const char* p = text;
    std::string result;
    if (*p == '-')
        result += *p++;
    result += *p++;
    ++p;  // the point
    while (*p != 'e')
        result += *p++;
    const int exponent = std::atoi(p + 1) + 1;
    return result + "e" + std::to_string(exponent);
}

}  // namespace oracle

#else
#define RECHNER_LONG_DOUBLE_ORACLE 0
#endif

// How many random cases a test runs: the exact reference is far slower than the C library.
inline constexpr int randomCases(int withOracle, int withReferenceOnly)
{
    return RECHNER_LONG_DOUBLE_ORACLE ? withOracle : withReferenceOnly;
}

// SPDX-License-Identifier: MIT
// What the fuzz targets check beyond "no crash": the shapes of the two result writers, the
// conversion error's message, the floating-point environment and a reference reader. A broken
// invariant prints what was seen and aborts, which libFuzzer reports as a finding with the input.
#pragma once

#include "calc/operations.h"
#include "calc/read/read_extended.h"
#include "tests/calc/long_double_oracle.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// The models below compute with the x87's long double, an implementation of the extended
// format independent of the core's; the fuzz targets run on x86-64 Linux.
static_assert(RECHNER_LONG_DOUBLE_ORACLE, "the fuzz targets need long double to be the x87 format");

namespace fuzz {

// Prints at most a few hundred bytes, escaped, so a 1 MB input does not flood the log.
inline void printEscaped(const char* label, std::string_view text)
{
    std::fprintf(stderr, "  %s (%zu bytes): \"", label, text.size());
    const std::size_t shown = text.size() < 300 ? text.size() : 300;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", c);
    }
    std::fprintf(stderr, "%s\"\n", shown < text.size() ? "…" : "");
}

[[noreturn]] inline void fail(const char* what, std::string_view a = {}, std::string_view b = {})
{
    std::fprintf(stderr, "\nINVARIANT BROKEN: %s\n", what);
    if (!a.empty())
        printEscaped("seen", a);
    if (!b.empty())
        printEscaped("context", b);
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view a = {}, std::string_view b = {})
{
    if (!ok)
        fail(what, a, b);
}

// Same bits as far as a caller can tell: equal and the same sign (0 and -0 differ), or both NaN.
inline bool sameValue(long double a, long double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Every call into the core must leave rounding to nearest and no trapping exception enabled,
// whatever it did inside.
inline void checkFloatingPointEnvironment(std::string_view context)
{
    check(std::fegetround() == FE_TONEAREST, "rounding mode changed", context);
}

// The message of a rejected operand text: the text between apostrophes, byte for byte.
inline std::string conversionMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' ist kein gültiger Gleitkommawert";
    return message;
}

// The number a text holds, or nothing when the core rejects it. A rejected text must give an
// operation the conversion error quoting the text unchanged.
inline std::optional<long double> tryRead(std::string_view text, calc::NumberFormat format)
{
    const std::optional<calc::Extended> value = calc::readExtended(text, format);
    checkFloatingPointEnvironment(text);
    if (value) {
        const long double number = oracle::toLongDouble(*value);
        check(std::isfinite(number), "reading gave NaN or infinity", text);
        return number;
    }
    const calc::Outcome outcome = calc::sum(text, "0", format);
    check(!outcome.ok() && outcome.className() == "EConvertError",
          "a rejected text is no conversion error", text);
    check(outcome.message() == conversionMessage(text), "conversion error does not quote the text",
          outcome.message(), text);
    return std::nullopt;
}

// Plain digits with no superfluous leading zero: "0", "7", "120".
inline bool integerDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!isDigit(c))
            return false;
    return s.size() == 1 || s[0] != '0';
}

// The general form with 15 significant digits: "0", "-7", "0,0001", "1,25", "1E15",
// "-1,5E-7". At most 15 digits, no trailing zero after the separator, exponent without "+"
// and without leading zeros.
inline bool isGeneralForm(std::string_view s, char separator)
{
    if (s == "0")
        return true;
    if (s.starts_with('-'))
        s.remove_prefix(1);
    if (s.empty())
        return false;
    if (const auto e = s.find('E'); e != s.npos) {
        std::string_view exponent = s.substr(e + 1);
        if (exponent.starts_with('-'))
            exponent.remove_prefix(1);
        if (!integerDigits(exponent) || exponent == "0")
            return false;
        const std::string_view mantissa = s.substr(0, e);
        if (mantissa.size() == 1)
            return isDigit(mantissa[0]) && mantissa[0] != '0';
        if (mantissa.size() < 3 || mantissa.size() > 16 || mantissa[1] != separator)
            return false;
        const std::string_view fraction = mantissa.substr(2);
        return isDigit(mantissa[0]) && mantissa[0] != '0' && integerDigits("1" + std::string(fraction))
               && fraction.back() != '0';
    }
    const auto sep = s.find(separator);
    const std::string_view integer = s.substr(0, sep);
    if (!integerDigits(integer) || integer.size() > 15)
        return false;
    if (sep == s.npos)
        return integer != "0";  // a zero is written "0" and never "-0"
    const std::string_view fraction = s.substr(sep + 1);
    if (fraction.empty() || fraction.back() == '0')
        return false;
    for (char c : fraction)
        if (!isDigit(c))
            return false;
    // Significant digits: at most 15, counted from the first nonzero one.
    std::string all = std::string(integer == "0" ? "" : integer) + std::string(fraction);
    const auto firstNonZero = all.find_first_not_of('0');
    return firstNonZero != all.npos && all.size() - firstNonZero <= 15
           && (integer != "0" || firstNonZero <= 3);
}

// The pattern "0.00": optional "-", integer digits, separator, two digits; "-" only before a
// value that did not round to zero. From 10^18 on the general form in exponent notation.
inline bool isPatternForm(std::string_view s, char separator)
{
    if (s.find('E') != s.npos)
        return isGeneralForm(s, separator);
    const bool negative = s.starts_with('-');
    if (negative)
        s.remove_prefix(1);
    if (s.size() < 4 || s[s.size() - 3] != separator || !isDigit(s[s.size() - 2])
        || !isDigit(s[s.size() - 1]))
        return false;
    const std::string_view integer = s.substr(0, s.size() - 3);
    if (!integerDigits(integer) || integer.size() > 18)
        return false;
    return !(negative && integer == "0" && s.ends_with("00"));
}

inline bool isNonFiniteText(std::string_view s)
{
    return s == "INF" || s == "-INF" || s == "NAN";
}

}  // namespace fuzz

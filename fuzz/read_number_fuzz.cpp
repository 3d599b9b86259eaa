// SPDX-License-Identifier: MIT
// Reading an operand text. The first input byte picks the decimal separator ("." gives ".",
// anything else ","); the rest is the text, any bytes at all.
//
// Checked for every text:
// - reading gives a finite value or EConvertError quoting the text unchanged, nothing else;
// - the same text with blanks added before and after reads to the same bits (the sign of zero
//   included), or is rejected as well;
// - the text with "," and "." swapped, read with the other separator, gives the same answer;
// - an accepted text gives the value glibc's strtold gives for it (both round correctly);
// - both writers turn the value into text of their shape, which reads back close to it;
// - rounding to single precision, truncating to an integer operand and widening a single give
//   what the x87 gives.
#include "fuzz/fuzz_checks.h"

#include "calc/operands.h"
#include "calc/write/write_general.h"
#include "calc/write/write_pattern.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <locale.h>

namespace {

class CLocale {
public:
    CLocale() : locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {}
    locale_t get() const { return locale_; }

private:
    locale_t locale_;
};

// What strtold makes of a text the core accepted: the grammar is a subset of strtold's once the
// blanks are gone and the separator is ".", except that a mantissa without digits is zero.
long double referenceValue(std::string_view text, char separator)
{
    static const CLocale c;
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    std::string number(text.substr(first, last - first + 1));
    std::replace(number.begin(), number.end(), separator, '.');
    const bool negative = number[0] == '-';
    const std::string_view mantissa = std::string_view(number).substr(0, number.find_first_of("eE"));
    if (mantissa.find_first_of("0123456789") == mantissa.npos)
        return negative ? -0.0L : 0.0L;
    return strtold_l(number.c_str(), nullptr, c.get());
}

std::string swapMarks(std::string_view text)
{
    std::string swapped(text);
    for (char& ch : swapped)
        ch = ch == ',' ? '.' : ch == '.' ? ',' : ch;
    return swapped;
}

void checkWriters(long double value, calc::NumberFormat format)
{
    const char separator = format.decimalSeparator;
    const calc::Extended extended = oracle::fromLongDouble(value);
    const std::string general = calc::writeGeneral(extended, format).str();
    fuzz::check(fuzz::isGeneralForm(general, separator), "general form has the wrong shape", general);
    const std::string pattern = calc::writePattern(extended, format).str();
    fuzz::check(fuzz::isPatternForm(pattern, separator), "pattern \"0.00\" has the wrong shape",
                pattern);
    fuzz::checkFloatingPointEnvironment(general);

    const long double magnitude = std::fabs(value);
    const std::optional<long double> generalBack = fuzz::tryRead(general, format);
    if (magnitude >= LDBL_MIN * 0x1p64L && magnitude <= 1.1897314953572e4932L) {
        fuzz::check(generalBack.has_value(), "general form does not read back", general);
        fuzz::check(std::fabs(*generalBack - value) <= magnitude * 1e-14L,
                    "general form reads back to a different value", general);
    }
    if (magnitude < 1e18L) {
        const std::optional<long double> patternBack = fuzz::tryRead(pattern, format);
        fuzz::check(patternBack.has_value(), "pattern does not read back", pattern);
        fuzz::check(std::fabs(*patternBack - value) <= 0.0050001L + magnitude * 2e-17L,
                    "pattern reads back to a different value", pattern);
    }
}

// The operand conversions against the x87 doing the same.
void checkOperands(long double value)
{
    const calc::Extended extended = oracle::fromLongDouble(value);
    const std::optional<float> single = calc::toSingle(extended);
    const bool overflow = std::fabs(value) >= 0x1p128L - 0x1p103L;
    fuzz::check(single.has_value() != overflow, "single precision overflow misjudged");
    if (single) {
        const float expected = static_cast<float>(value);
        fuzz::check(std::memcmp(&*single, &expected, sizeof expected) == 0,
                    "rounding to single precision differs from the x87's");
        fuzz::check(calc::fromSingle(*single) == oracle::fromLongDouble(*single),
                    "widening a single differs from the x87's");
    }
    const long double truncated = std::trunc(value);
    const std::int64_t wide = truncated > -0x1p63L && truncated < 0x1p63L
                                  ? static_cast<std::int64_t>(truncated)
                                  : INT64_MIN;
    fuzz::check(calc::toIntOperand(extended) == static_cast<std::int32_t>(static_cast<std::uint32_t>(wide)),
                "integer operand differs from the truncated value's low 32 bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = data[0] == '.' ? '.' : ',';
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const calc::NumberFormat format{separator};
    const calc::NumberFormat other{separator == ',' ? '.' : ','};
    const std::optional<long double> value = fuzz::tryRead(text, format);

    const std::string padded = "  " + std::string(text) + "   ";
    const std::optional<long double> paddedValue = fuzz::tryRead(padded, format);
    fuzz::check(value.has_value() == paddedValue.has_value(),
                "blanks around the text change whether it is accepted", text);
    if (value)
        fuzz::check(fuzz::sameValue(*value, *paddedValue),
                    "blanks around the text change its value", text);

    const std::string swapped = swapMarks(text);
    const std::optional<long double> swappedValue = fuzz::tryRead(swapped, other);
    fuzz::check(value.has_value() == swappedValue.has_value(),
                "the other separator changes whether the text is accepted", text);
    if (!value)
        return 0;
    fuzz::check(fuzz::sameValue(*value, *swappedValue),
                "the other separator changes the value", text);

    fuzz::check(fuzz::sameValue(*value, referenceValue(text, separator)),
                "value differs from strtold's", text);
    checkWriters(*value, format);
    checkOperands(*value);
    const float single = static_cast<float>(std::fabs(*value) < 0x1p127L ? *value : 0);
    checkWriters(single, format);
    return 0;
}

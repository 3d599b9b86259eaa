/*
 * Reads an operand by scanning its grammar and digits, then rounding them; empty whenever the scan
 * rejects the text.
 */
#include "calc/conversion.h"
#include "calc/decimal_to_extended.h"
#include "calc/scan_number.h"

namespace calc {

std::optional<long double> readExtended(std::string_view text, NumberFormat format) noexcept
{
    if (const std::optional<DecimalText> number = scanNumber(text, format.decimalSeparator))
        return decimalToExtended(*number);
    return std::nullopt;
}

}  // namespace calc

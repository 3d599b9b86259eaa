#include "calc/conversion.h"
#include "calc/decimal_separator.h"
#include "calc/decimal_to_extended.h"
#include "calc/errors.h"
#include "calc/scan_number.h"

namespace calc {

long double readExtended(std::string_view text)
{
    if (const std::optional<DecimalText> number = scanNumber(text, decimalSeparator())) {
        if (const std::optional<long double> value = decimalToExtended(*number))
            return *value;
    }
    throw EConvertError::notAFloat(text);
}

}  // namespace calc

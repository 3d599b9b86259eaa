// SPDX-License-Identifier: MIT
#include "calc/read/read_extended.h"

#include "calc/read/decimal_text.h"
#include "calc/read/decimal_to_extended.h"

namespace calc {

std::optional<Extended> readExtended(std::string_view text, NumberFormat format) noexcept
{
    if (const std::optional<DecimalText> number = scanDecimalText(text, format.decimalSeparator))
        return decimalToExtended(*number);
    return std::nullopt;
}

}  // namespace calc

// SPDX-License-Identifier: MIT
#include "ui/format_settings.h"

#include "calc/decimal_separator.h"

// Shared by every reader of the window's number format. Until ReadLocaleFormatSettings runs, it
// holds its initial values.
calc::NumberFormat FormatSettings;

void ReadLocaleFormatSettings() noexcept
{
    // Only the decimal separator comes from the locale; every other field keeps its value.
    FormatSettings.decimalSeparator = calc::localeDecimalSeparator();
}

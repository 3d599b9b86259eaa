// SPDX-License-Identifier: MIT
// The window's number format: how operand texts are read and results written in its fields.
// The application reads it from the user's locale at start-up and whenever the locale changes.
#pragma once

#include "calc/number_format.h"

extern calc::NumberFormat FormatSettings;

// FormatSettings from the user's locale as the system tells it now (calc::localeDecimalSeparator).
void ReadLocaleFormatSettings() noexcept;

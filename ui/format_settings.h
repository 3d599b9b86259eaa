// SPDX-License-Identifier: MIT
// The window's number format: how operand texts are read and results written in its fields.
// The application sets it from the user's locale at start-up and whenever the locale changes.
#pragma once

#include "calc/number_format.h"

extern calc::NumberFormat FormatSettings;

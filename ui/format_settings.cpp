// SPDX-License-Identifier: MIT
#include "ui/format_settings.h"

calc::NumberFormat FormatSettings;

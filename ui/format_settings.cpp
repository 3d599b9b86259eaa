#include "ui/format_settings.h"

calc::NumberFormat FormatSettings;

// The decimal separator: one character, process-wide, shared by reading operand texts and by
// both result writers, so that input and output always use the same mark.
#pragma once

namespace calc {

// The separator in use. Until set explicitly it is the user's locale's (see below).
char decimalSeparator() noexcept;

// Sets the separator for every later conversion.
void setDecimalSeparator(char separator) noexcept;

// The decimal mark of the user's locale (LC_ALL, LC_NUMERIC, LANG, as the C library resolves
// them), independent of the process's current C locale. "." when the locale is unknown or its
// mark is not a single byte.
char localeDecimalSeparator() noexcept;

}  // namespace calc

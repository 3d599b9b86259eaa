// The decimal separator: one character, process-wide, shared by reading operand texts and by
// both result writers, so that input and output always use the same mark.
#pragma once

namespace calc {

// The separator in use. Until set explicitly it is the user's locale's (see below).
char decimalSeparator() noexcept;

// Sets the separator for every later conversion.
void setDecimalSeparator(char separator) noexcept;

// The decimal mark of the user's locale, the one default of the window and of rechner-eval.
// Linux and other POSIX systems: the C library's locale for numbers as LC_ALL, LC_NUMERIC and
// LANG name it, independent of the process's current C locale. Windows: the user's locale
// setting. "." when that locale cannot be had (named but not generated, say) or its mark is not
// a single ASCII character.
char localeDecimalSeparator() noexcept;

}  // namespace calc

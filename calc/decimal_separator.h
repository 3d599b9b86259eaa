// SPDX-License-Identifier: MIT
// The decimal separator of the user's locale, the default both programs start from.
#pragma once

#include <string_view>

namespace calc {

// The separator for a locale whose decimal mark is `mark` (UTF-8): the mark when it is one ASCII
// character, otherwise ".", since a separator is one byte of the UTF-8 texts it reads and writes.
char separatorFromLocaleMark(std::string_view mark) noexcept;

// The decimal mark of the user's locale, the one default of the window and of rechner-eval.
// Linux and other POSIX systems: the C library's locale for numbers as LC_ALL, LC_NUMERIC and
// LANG name it, independent of the process's current C locale. Windows: the user's locale
// setting. "." when that locale cannot be had (named but not generated, say) or its mark is not
// a single ASCII character.
char localeDecimalSeparator() noexcept;

}  // namespace calc

// The decimal separator of the user's locale, the default both programs start from.
#pragma once

namespace calc {

// The decimal mark of the user's locale (LC_ALL, LC_NUMERIC, LANG, as the C library resolves
// them), independent of the process's current C locale. "." when the locale is unknown or its
// mark is not a single byte.
char localeDecimalSeparator() noexcept;

}  // namespace calc

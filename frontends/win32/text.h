// SPDX-License-Identifier: MIT
// The window's texts are UTF-16 on Windows and UTF-8 everywhere else in rechner: the calculation
// reads and quotes UTF-8, so a field's text crosses here on its way in and a message on its way
// out. A lone surrogate in a field becomes U+FFFD, as it does in the Qt window.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace win32

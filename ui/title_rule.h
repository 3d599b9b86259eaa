// SPDX-License-Identifier: MIT
// The application's title: the caption of every error report and the name the program goes by.
// From the executable's full path: of its first 255 characters, the file name without its
// folder and without everything from the first "."; every character after the first in lower
// case, by the system's own lower-casing (which the front end passes in). "/opt/CALC.EXE" gives
// "Calc"; a name that begins with "." gives an empty title.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ui {

// The system's lower-casing of a text (Qt's QString::toLower, Win32's CharLowerBuffW, …).
using LowerCase = std::function<std::u16string(std::u16string_view)>;

// The longest path the system's buffer for it holds, in characters (code points).
inline constexpr std::size_t kLongestExecutablePath = 255;

// `folderSeparators`: the characters that end a folder in a path ("/" on Linux, "\\/" on Windows).
std::u16string applicationTitle(std::u16string_view executablePath, std::u16string_view folderSeparators,
                                const LowerCase& lowerCase);

}  // namespace ui

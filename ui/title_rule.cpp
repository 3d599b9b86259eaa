// SPDX-License-Identifier: MIT
#include "ui/title_rule.h"

namespace ui {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// UTF-16 units of the first `characters` characters, never ending inside a character of two units.
std::size_t unitsOfFirst(std::u16string_view text, std::size_t characters)
{
    std::size_t units = 0;
    // A high surrogate counts as two units only when another unit follows it, so a lone one at the
    // end counts as one.
    for (std::size_t counted = 0; counted < characters && units < text.size(); ++counted)
        units += isHighSurrogate(text[units]) && units + 1 < text.size() ? 2 : 1;
    return units;
}

}  // namespace

std::u16string applicationTitle(std::u16string_view executablePath, std::u16string_view folderSeparators,
                                const LowerCase& lowerCase)
{
    // The path is cut to its first 255 characters before the folder is sought, so a separator
    // beyond that cut plays no part.
    std::u16string_view path = executablePath.substr(0, unitsOfFirst(executablePath, kLongestExecutablePath));
    if (const std::size_t folder = path.find_last_of(folderSeparators); folder != std::u16string_view::npos)
        path.remove_prefix(folder + 1);
    // Without a "." find gives npos and the whole file name stays.
    const std::u16string_view name = path.substr(0, path.find(u'.'));
    if (name.empty())
        return {};
    // The first character is kept as it is, even when it has two units; "CALC" gives "C" plus
    // "alc".
    const std::size_t first = unitsOfFirst(name, 1);
    return std::u16string(name.substr(0, first)) + lowerCase(name.substr(first));
}

}  // namespace ui

// SPDX-License-Identifier: MIT
#include "cli/evaluator.h"
#include "cli/file_descriptors.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Windows would add a CR before every LF written and drop the CR of a CRLF read. In binary mode
// the evaluator writes the same bytes as on every other system, and a CRLF line still reaches
// the JSON Lines reader whole, which ignores the CR.
void useBinaryStreams()
{
    for (int fd : {0, 1, 2})
        _setmode(fd, _O_BINARY);
}

// Operand texts are UTF-8. The command line arrives as UTF-16 (wmain), so every character
// survives, whatever the console's code page.
std::string toUtf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    useBinaryStreams();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(toUtf8(argv[i]));
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    return rechner::eval::run(args, std::cout, std::cerr, 0, 1);
}

#else

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return rechner::eval::run(args, std::cout, std::cerr, rechner::eval::kStandardInput,
                              rechner::eval::kStandardOutput);
}
#endif

// SPDX-License-Identifier: MIT
#include "cli/evaluator.h"
#include "cli/file_descriptors.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "cli/windows_console.h"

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

// Whoever double-clicks rechner-eval.exe expects a window and gets a console that closes with
// the program: it says what it is, then the usage, and stays until a key is pressed.
constexpr std::string_view kDoubleClickIntroduction =
    "rechner-eval rechnet ohne Fenster: Es wird in der Eingabeaufforderung oder in PowerShell\n"
    "mit zwei Zahlen und einer Rechenart aufgerufen, zum Beispiel\n"
    "\n"
    "    rechner-eval 7 + 5\n"
    "\n"
    "Der Taschenrechner mit Fenster ist rechner.exe. Die Hilfe von rechner-eval --help:\n"
    "\n";
constexpr std::string_view kClosePrompt = "\nEine beliebige Taste schließt dieses Fenster.\n";

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    using namespace rechner::eval;
    // Asked before anything else, while only this process can have joined the console.
    const bool startedAlone = windows::aloneInConsole();
    useBinaryStreams();
    DescriptorStreamBuf outBuffer(kStandardOutput);
    DescriptorStreamBuf errBuffer(2);
    std::streambuf* const outBefore =
        windows::isConsole(kStandardOutput) ? std::cout.rdbuf(&outBuffer) : nullptr;
    std::streambuf* const errBefore = windows::isConsole(2) ? std::cerr.rdbuf(&errBuffer) : nullptr;

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(toUtf8(argv[i]));
    int status;
    if (startedAlone && arguments.empty()) {
        writeAll(kStandardOutput, kDoubleClickIntroduction);
        const std::string_view help[] = {"--help"};
        status = run(help, std::cout, std::cerr, kStandardInput, kStandardOutput);
    } else {
        const std::vector<std::string_view> args(arguments.begin(), arguments.end());
        status = run(args, std::cout, std::cerr, kStandardInput, kStandardOutput);
    }
    std::cout.flush();
    std::cerr.flush();
    if (startedAlone) {
        writeAll(kStandardOutput, kClosePrompt);
        windows::waitForKey();
    }
    windows::finishConsoleOutput();
    if (outBefore)
        std::cout.rdbuf(outBefore);
    if (errBefore)
        std::cerr.rdbuf(errBefore);
    return status;
}

#else

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return rechner::eval::run(args, std::cout, std::cerr, rechner::eval::kStandardInput,
                              rechner::eval::kStandardOutput);
}
#endif

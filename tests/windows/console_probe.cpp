// SPDX-License-Identifier: MIT
// console_probe.exe: rechner-eval.exe in a Windows console, seen as the user sees it, for
// console-test.sh. Every answer is UTF-8 on standard output.
//
//   console_probe shared CODEPAGE [--stdin TEXT | --type TEXT] PROGRAM ARGS...
//     starts a console without a window set to CODEPAGE, runs PROGRAM ARGS in it as from a
//     command prompt (the console shared with this probe, its output and errors to the
//     console, its input TEXT through a pipe, or TEXT typed into the console, a line break as
//     Enter and U+001A as Ctrl+Z, when given) and prints the characters the
//     console shows, one line per row (10000 columns), trailing blanks removed, then "exit N".
//     A program that does not end within 30 s (waiting for a key) is ended and the probe fails.
//   console_probe alone [--hidden] PROGRAM ARGS...
//     starts PROGRAM ARGS alone in a console window of its own, as a double-click in Explorer
//     does (--hidden: in a console without a window), with its output through a pipe. Prints
//     what the program wrote up to its prompt for a key, whether it still waits after a second
//     and after a Shift key, then presses a key in its console and prints "exit N" once it has
//     ended; or, when it ends by itself, what it wrote and "ended without a key, exit N".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string toUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

// Taken at the start: joining a console replaces the standard handles with the console's.
const HANDLE answers = GetStdHandle(STD_OUTPUT_HANDLE);

void say(const std::string& text)
{
    DWORD written = 0;
    WriteFile(answers, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

[[noreturn]] void fail(const std::string& why)
{
    say("FAIL: " + why + " (error " + std::to_string(GetLastError()) + ")\n");
    std::exit(1);
}

// A command line that hands every argument over unchanged (the rules of CommandLineToArgvW).
std::wstring quoted(const std::vector<std::wstring>& args)
{
    std::wstring line;
    for (const std::wstring& arg : args) {
        if (!line.empty())
            line += L' ';
        line += L'"';
        std::size_t backslashes = 0;
        for (const wchar_t c : arg) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, L'\\');
        line += L'"';
    }
    return line;
}

HANDLE inheritable(HANDLE handle)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        fail("DuplicateHandle");
    return copy;
}

PROCESS_INFORMATION start(const std::vector<std::wstring>& command, DWORD flags, HANDLE in,
                          HANDLE out, HANDLE err)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line = quoted(command);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(command[0].c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        nullptr, &startup, &process))
        fail("cannot start " + toUtf8(command[0]));
    CloseHandle(process.hThread);
    return process;
}

DWORD exitCode(HANDLE process)
{
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// What the console shows from its first row to the cursor's.
std::string screen(HANDLE output)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        fail("GetConsoleScreenBufferInfo");
    std::string shown;
    const SHORT lastRow = info.dwCursorPosition.X == 0 ? info.dwCursorPosition.Y - 1
                                                       : info.dwCursorPosition.Y;
    for (SHORT row = 0; row <= lastRow; ++row) {
        std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(output, cells.data(), info.dwSize.X, COORD{0, row}, &read))
            fail("ReadConsoleOutputCharacterW");
        cells.resize(read);
        cells.erase(cells.find_last_not_of(L' ') + 1);
        shown += toUtf8(cells) + "\n";
    }
    return shown;
}

// The probe itself again, in a console of its own without a window.
int runShared(const std::vector<std::wstring>& args)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<std::wstring> command = {self, L"hosted"};
    command.insert(command.end(), args.begin(), args.end());
    const HANDLE out = inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
    const PROCESS_INFORMATION host = start(command, CREATE_NO_WINDOW, nullptr, out, out);
    WaitForSingleObject(host.hProcess, INFINITE);
    return static_cast<int>(exitCode(host.hProcess));
}

INPUT_RECORD key(WORD virtualKey, wchar_t character, bool down)
{
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode =
        static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = virtualKey == VK_SHIFT ? SHIFT_PRESSED : 0;
    return record;
}

void press(HANDLE input, const std::vector<INPUT_RECORD>& records)
{
    DWORD written = 0;
    if (!WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written)
        || written != records.size())
        fail("WriteConsoleInputW");
}

int runHosted(std::vector<std::wstring> args)
{
    if (args.size() < 2)
        fail("hosted CODEPAGE [--stdin TEXT | --type TEXT] PROGRAM ARGS...");
    const UINT codePage = static_cast<UINT>(std::wcstoul(args[0].c_str(), nullptr, 10));
    args.erase(args.begin());
    std::string input;
    const bool pipedInput = args[0] == L"--stdin";
    const bool typedInput = args[0] == L"--type";
    std::wstring typed;
    if (pipedInput || typedInput) {
        if (args.size() < 3)
            fail("--stdin and --type need a text and a program");
        input = toUtf8(args[1]);
        typed = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (!SetConsoleOutputCP(codePage) || !SetConsoleCP(codePage))
        fail("cannot set the console's code page " + std::to_string(codePage));
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                      nullptr);
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE)
        fail("no console");
    // Rows as wide as the longest line, so that each row is one line of the program's output.
    if (!SetConsoleScreenBufferSize(output, COORD{10000, 200}))
        fail("cannot widen the console");
    HANDLE writeEnd = nullptr;
    if (pipedInput) {
        HANDLE readEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
            fail("CreatePipe");
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
        in = readEnd;
    }
    const PROCESS_INFORMATION program = start(args, 0, in, output, output);
    if (typedInput) {
        std::vector<INPUT_RECORD> keys;
        for (const wchar_t c : typed) {
            const bool enter = c == L'\n';
            const bool ctrlZ = c == 0x1A;
            for (const bool down : {true, false}) {
                INPUT_RECORD record = key(enter ? VK_RETURN : ctrlZ ? 'Z' : 0, enter ? L'\r' : c, down);
                if (ctrlZ)
                    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
                keys.push_back(record);
            }
        }
        press(in, keys);
    }
    if (pipedInput) {
        DWORD written = 0;
        WriteFile(writeEnd, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        CloseHandle(writeEnd);
    }
    if (WaitForSingleObject(program.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(program.hProcess, 99);
        say(screen(output));
        fail("started from a console, the program did not end by itself within 30 s");
    }
    say(screen(output) + "exit " + std::to_string(exitCode(program.hProcess)) + "\n");
    return 0;
}

int runAlone(std::vector<std::wstring> command)
{
    const bool hidden = command[0] == L"--hidden";
    if (hidden)
        command.erase(command.begin());
    if (command.empty())
        fail("alone [--hidden] PROGRAM ARGS...");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        fail("CreatePipe");
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // No input handle: the program reads from the console it is given.
    const PROCESS_INFORMATION program =
        start(command, hidden ? CREATE_NO_WINDOW : CREATE_NEW_CONSOLE, nullptr, writeEnd, writeEnd);
    CloseHandle(writeEnd);

    // Everything up to the prompt, which comes after the decision to wait: only then may this
    // probe join the program's console. Or everything up to its end, when it does not wait.
    std::string written;
    const DWORD deadline = GetTickCount() + 30000;
    while (written.find("Taste") == std::string::npos || written.back() != '\n') {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) {
            WaitForSingleObject(program.hProcess, 30000);
            say(written + "ended without a key, exit "
                + std::to_string(exitCode(program.hProcess)) + "\n");
            return 0;
        }
        if (available == 0) {
            if (GetTickCount() > deadline) {
                TerminateProcess(program.hProcess, 99);
                say(written);
                fail("neither a prompt for a key nor the end within 30 s");
            }
            Sleep(50);
            continue;
        }
        std::string chunk(available, '\0');
        DWORD read = 0;
        ReadFile(readEnd, chunk.data(), available, &read, nullptr);
        written.append(chunk, 0, read);
    }
    say(written);
    say(WaitForSingleObject(program.hProcess, 1000) == WAIT_TIMEOUT ? "waits after a second\n"
                                                                   : "ended without a key\n");

    FreeConsole();
    if (!AttachConsole(program.dwProcessId))
        fail("AttachConsole");
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
    if (input == INVALID_HANDLE_VALUE)
        fail("the program's console has no input");
    press(input, {key(VK_SHIFT, 0, true), key(VK_SHIFT, 0, false)});
    say(WaitForSingleObject(program.hProcess, 1000) == WAIT_TIMEOUT ? "waits after Shift\n"
                                                                   : "ended after Shift\n");
    press(input, {key('Q', L'q', true), key('Q', L'q', false)});
    if (WaitForSingleObject(program.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(program.hProcess, 99);
        fail("a key did not end the program within 30 s");
    }
    say("exit " + std::to_string(exitCode(program.hProcess)) + "\n");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == L"shared")
        return runShared({args.begin() + 1, args.end()});
    if (args.size() >= 3 && args[0] == L"hosted")
        return runHosted({args.begin() + 1, args.end()});
    if (args.size() >= 2 && args[0] == L"alone")
        return runAlone({args.begin() + 1, args.end()});
    say("usage: console_probe shared CODEPAGE [--stdin TEXT | --type TEXT] PROGRAM ARGS... | alone [--hidden] PROGRAM ARGS...\n");
    return 2;
}

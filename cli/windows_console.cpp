// SPDX-License-Identifier: MIT
#include "cli/windows_console.h"

#ifdef _WIN32

#include <cerrno>
#include <cstring>
#include <mutex>

#include <io.h>
#include <windows.h>

namespace rechner::eval::windows {

namespace {

HANDLE handleOf(int fd) noexcept
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool askConsole(int fd) noexcept
{
    const HANDLE handle = handleOf(fd);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The start of a character that the end of text leaves unfinished: a lead byte within the last
// three whose sequence needs more bytes than follow it. Invalid bytes are not held back; the
// conversion shows them as U+FFFD.
std::size_t completeLength(const char* text, std::size_t size) noexcept
{
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t needed = (byte & 0xE0) == 0xC0   ? 2
                                   : (byte & 0xF0) == 0xE0 ? 3
                                   : (byte & 0xF8) == 0xF0 ? 4
                                                           : 1;
        return needed > back ? size - back : size;
    }
    return size;
}

// What a console write left of an unfinished character, for the standard descriptors.
struct Pending {
    char bytes[4];
    std::size_t count = 0;
};
Pending pending[3];
std::mutex consoleMutex;

// A piece of text small enough for one console write on every Windows version (old consoles
// refuse writes of more than about 64 KB).
constexpr std::size_t kSlice = 8192;

bool writeWide(HANDLE handle, const char* utf8, std::size_t size) noexcept
{
    wchar_t wide[kSlice + 4];
    int length = 0;
    if (size > 0) {
        length = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(size), wide,
                                     static_cast<int>(kSlice + 4));
        if (length <= 0)
            return false;
    }
    const wchar_t* next = wide;
    while (length > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, next, static_cast<DWORD>(length), &written, nullptr)
            || written == 0)
            return false;
        next += written;
        length -= static_cast<int>(written);
    }
    return true;
}

}  // namespace

bool isConsole(int fd) noexcept
{
    // The three standard descriptors are asked once: whether each is a console does not change
    // while the program runs, and asking costs a round trip to the console for every write.
    static const bool standard[3] = {askConsole(0), askConsole(1), askConsole(2)};
    return fd >= 0 && fd <= 2 ? standard[fd] : askConsole(fd);
}

long writeConsole(int fd, const char* data, std::size_t size) noexcept
{
    const std::lock_guard lock(consoleMutex);
    const HANDLE handle = handleOf(fd);
    Pending none;
    Pending& kept = fd >= 0 && fd <= 2 ? pending[fd] : none;
    std::size_t done = 0;
    while (done < size) {
        char piece[kSlice + 4];
        std::memcpy(piece, kept.bytes, kept.count);
        const std::size_t take = size - done < kSlice ? size - done : kSlice;
        std::memcpy(piece + kept.count, data + done, take);
        const std::size_t length = kept.count + take;
        const std::size_t complete = completeLength(piece, length);
        if (!writeWide(handle, piece, complete)) {
            kept.count = 0;
            errno = EIO;
            return -1;
        }
        kept.count = length - complete;
        std::memcpy(kept.bytes, piece + complete, kept.count);
        done += take;
    }
    return static_cast<long>(size);
}

long readConsole(int fd, char* buffer, std::size_t size) noexcept
{
    // Characters typed come as UTF-16 and go out as UTF-8, a line (or a buffer's worth) at a
    // time; a high surrogate at the end of one read waits for its partner in the next.
    static char converted[3 * kSlice + 4];
    static std::size_t convertedSize = 0;
    static std::size_t handedOut = 0;
    static wchar_t highSurrogate = 0;
    static bool atLineStart = true;
    static bool ended = false;
    static std::mutex readMutex;
    const std::lock_guard lock(readMutex);
    while (handedOut == convertedSize) {
        if (ended)
            return 0;
        wchar_t wide[kSlice + 1];
        DWORD count = 0;
        if (highSurrogate != 0) {
            wide[count++] = highSurrogate;
            highSurrogate = 0;
        }
        DWORD read = 0;
        if (!ReadConsoleW(handleOf(fd), wide + count, kSlice - count, &read, nullptr)) {
            errno = EIO;
            return -1;
        }
        if (read == 0)
            return 0;
        // Ctrl+Z at the start of a line ends the input, as everywhere in a Windows console.
        if (atLineStart && wide[count] == 0x1A) {
            ended = true;
            return 0;
        }
        count += read;
        atLineStart = wide[count - 1] == L'\n';
        if (IS_HIGH_SURROGATE(wide[count - 1]))
            highSurrogate = wide[--count];
        handedOut = 0;
        convertedSize = 0;
        if (count > 0) {
            const int length = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(count), converted,
                                                   static_cast<int>(sizeof converted), nullptr, nullptr);
            if (length <= 0) {
                errno = EIO;
                return -1;
            }
            convertedSize = static_cast<std::size_t>(length);
        }
    }
    const std::size_t take = size < convertedSize - handedOut ? size : convertedSize - handedOut;
    std::memcpy(buffer, converted + handedOut, take);
    handedOut += take;
    return static_cast<long>(take);
}

void finishConsoleOutput() noexcept
{
    const std::lock_guard lock(consoleMutex);
    for (int fd = 0; fd <= 2; ++fd) {
        if (pending[fd].count > 0)
            writeWide(handleOf(fd), pending[fd].bytes, pending[fd].count);
        pending[fd].count = 0;
    }
}

// wine gives a program started from a Unix terminal a console of its own, with a window that
// stays hidden: the terminal shows the text, and it stays open when the program ends. user32 is
// loaded only here, as it slows the start of every other run.
bool inWineTerminal(HWND consoleWindow) noexcept
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
        return false;
    const HMODULE user32 = LoadLibraryW(L"user32.dll");
    const auto isWindowVisible = user32 ? reinterpret_cast<BOOL(WINAPI*)(HWND)>(
                                              reinterpret_cast<void*>(GetProcAddress(user32, "IsWindowVisible")))
                                        : nullptr;
    return isWindowVisible && !isWindowVisible(consoleWindow);
}

bool aloneInConsole() noexcept
{
    // A console without a window (started with CREATE_NO_WINDOW, as services and build tools
    // do) has nobody to press a key.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1 || !isConsole(0))
        return false;
    const HWND window = GetConsoleWindow();
    return window != nullptr && !inWineTerminal(window);
}

void waitForKey() noexcept
{
    const HANDLE input = handleOf(0);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!ReadConsoleInputW(input, &record, 1, &count) || count == 0)
            return;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
            continue;
        switch (record.Event.KeyEvent.wVirtualKeyCode) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            continue;
        default:
            return;
        }
    }
}

}  // namespace rechner::eval::windows

#endif

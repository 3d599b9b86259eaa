// SPDX-License-Identifier: MIT
// rechner-eval in a Windows console. Its texts are UTF-8; a console shows bytes in its own code
// page (850 on a German system), where "gültiger" would come out as "g├╝ltiger". So text for
// a console goes out as UTF-16 through the console's own interface, and what is typed into it
// comes in the same way; bytes of a file or a pipe stay UTF-8, as on every other system.
//
// A program started by a double-click in Explorer gets a console of its own that closes when it
// ends: such a start says how the program is used and waits for a key.
#pragma once

#ifdef _WIN32

#include <cstddef>
#include <string_view>

namespace rechner::eval::windows {

// Whether the descriptor is a console (NUL, a character device as well, is none).
bool isConsole(int fd) noexcept;

// Writes UTF-8 text to the console behind fd as UTF-16; a character split between two calls is
// kept back until its last byte comes. Returns size, or -1 (errno EIO) when the console refuses.
long writeConsole(int fd, const char* data, std::size_t size) noexcept;

// Reads what is typed into the console behind fd as UTF-8: at most size bytes, 0 at the end
// (Ctrl+Z at the start of a line), -1 (errno EIO) when the console fails.
long readConsole(int fd, char* buffer, std::size_t size) noexcept;

// Shows what is kept back of an unfinished character (invalid UTF-8 at the end of the output)
// as U+FFFD, so that nothing written is silently dropped.
void finishConsoleOutput() noexcept;

// Whether the process is alone in a console window and can read a key from it: started from
// Explorer (or a shortcut), not from a command prompt, whose own process shares the console,
// nor in a console without a window, nor from a Unix terminal under wine.
bool aloneInConsole() noexcept;

// Waits for a key, the prompt shown (a modifier alone is none). Returns at once when the
// console's input ends or fails.
void waitForKey() noexcept;

}  // namespace rechner::eval::windows

#endif

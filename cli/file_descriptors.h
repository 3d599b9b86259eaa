// SPDX-License-Identifier: MIT
// The evaluator's one contact with the system's input and output: raw reads and writes on file
// descriptors, so that JSON Lines streams with no buffering of the C library in between, and
// bytes pass unchanged (no translation of line ends where the system has a text mode). Only a
// Windows console gets the text as UTF-16, as it shows no UTF-8 bytes (cli/windows_console.h).
#pragma once

#include <cstddef>
#include <streambuf>
#include <string_view>

namespace rechner::eval {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// Reads at most size bytes: how many arrived, 0 at the end of input, -1 on failure (errno says
// why). Interrupted reads are retried.
long readSome(int fd, char* buffer, std::size_t size) noexcept;

// Writes all of data; false on failure (errno says why). Interrupted writes are retried.
bool writeAll(int fd, std::string_view data) noexcept;

// Whether fd is a terminal (a Windows console), where a person types or reads.
bool isTerminal(int fd) noexcept;

// A stream buffer for std::cout and std::cerr that writes through writeAll, so that text of the
// C++ streams takes the same way as the rest (on Windows a console gets it as UTF-16).
class DescriptorStreamBuf : public std::streambuf {
public:
    explicit DescriptorStreamBuf(int fd);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool flushBuffer();

    int fd_;
    char buffer_[4096];
};

}  // namespace rechner::eval

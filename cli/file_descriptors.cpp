// SPDX-License-Identifier: MIT
#include "cli/file_descriptors.h"

#include <cerrno>

#ifdef _WIN32
#include "cli/windows_console.h"

#include <io.h>
#else
#include <unistd.h>
#endif

namespace rechner::eval {

namespace {

// Windows counts in unsigned int, so larger requests are split.
constexpr std::size_t kLargestTransfer = 1u << 30;

// On Windows, a console descriptor goes through the console functions and any other descriptor
// goes through _read. The cast to unsigned cannot truncate, because readSome never asks for more
// than kLargestTransfer bytes.
long systemRead(int fd, char* buffer, std::size_t size) noexcept
{
#ifdef _WIN32
    if (windows::isConsole(fd))
        return windows::readConsole(fd, buffer, size);
    return _read(fd, buffer, static_cast<unsigned>(size));
#else
    return static_cast<long>(::read(fd, buffer, size));
#endif
}

long systemWrite(int fd, const char* data, std::size_t size) noexcept
{
#ifdef _WIN32
    if (windows::isConsole(fd))
        return windows::writeConsole(fd, data, size);
    return _write(fd, data, static_cast<unsigned>(size));
#else
    return static_cast<long>(::write(fd, data, size));
#endif
}

}  // namespace

bool isTerminal(int fd) noexcept
{
#ifdef _WIN32
    return windows::isConsole(fd);
#else
    return ::isatty(fd) == 1;
#endif
}

// One call reads at most 1 GiB and may return fewer bytes than asked; the caller loops. Only a
// negative result with errno EINTR is retried; every other result goes straight back.
long readSome(int fd, char* buffer, std::size_t size) noexcept
{
    for (;;) {
        const long n = systemRead(fd, buffer, size < kLargestTransfer ? size : kLargestTransfer);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// A partial write drops the bytes already written and loops for the rest. A write reporting 0
// bytes counts as failure, so the loop cannot spin without progress.
bool writeAll(int fd, std::string_view data) noexcept
{
    while (!data.empty()) {
        const long n = systemWrite(fd, data.data(),
                                   data.size() < kLargestTransfer ? data.size() : kLargestTransfer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

DescriptorStreamBuf::DescriptorStreamBuf(int fd) : fd_(fd)
{
    // The whole array is the put area, so nothing reaches the descriptor until it fills or sync()
    // runs.
    setp(buffer_, buffer_ + sizeof buffer_);
}

bool DescriptorStreamBuf::flushBuffer()
{
    const std::string_view text(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The put area is reset before the write, so text from a failed write is dropped rather than
    // sent again on the next flush.
    setp(buffer_, buffer_ + sizeof buffer_);
    return writeAll(fd_, text);
}

DescriptorStreamBuf::int_type DescriptorStreamBuf::overflow(int_type c)
{
    if (!flushBuffer())
        return traits_type::eof();
    // After the flush the put area is empty, so there is room for c; overflow(eof) only flushes.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorStreamBuf::sync()
{
    return flushBuffer() ? 0 : -1;
}

}  // namespace rechner::eval

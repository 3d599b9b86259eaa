// SPDX-License-Identifier: MIT
#include "frontends/win32/text.h"

#include <windows.h>

#include <climits>

namespace win32 {

namespace {

// The conversion functions count in int; a text beyond that is converted in pieces that never
// split a UTF-8 sequence or a surrogate pair.
constexpr std::size_t kPiece = INT_MAX / 4;

}  // namespace

std::wstring toWide(std::string_view utf8)
{
    std::wstring wide;
    while (!utf8.empty()) {
        std::size_t length = std::min(utf8.size(), kPiece);
        // Steps back while the byte at the cut is a continuation byte (10xxxxxx), so the cut falls
        // before a sequence's lead byte.
        while (length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
        const int n = static_cast<int>(length);
        // The first call, with no buffer, only counts the UTF-16 units; the second writes them
        // after those already converted.
        const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
        const std::size_t at = wide.size();
        wide.resize(at + static_cast<std::size_t>(size));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, wide.data() + at, size);
        utf8.remove_prefix(length);
    }
    return wide;
}

std::string toUtf8(std::wstring_view wide)
{
    std::string utf8;
    while (!wide.empty()) {
        std::size_t length = std::min(wide.size(), kPiece);
        // A piece that would end in a high surrogate leaves it for the next piece, keeping the
        // pair together.
        if (length < wide.size() && IS_HIGH_SURROGATE(wide[length - 1]))
            --length;
        const int n = static_cast<int>(length);
        // Each unit becomes at most three bytes, so a piece of kPiece units stays within int.
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
        const std::size_t at = utf8.size();
        utf8.resize(at + static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, utf8.data() + at, size, nullptr, nullptr);
        wide.remove_prefix(length);
    }
    // Empty input gives an empty string without calling the conversion function.
    return utf8;
}

}  // namespace win32

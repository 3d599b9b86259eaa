// SPDX-License-Identifier: MIT
#include "calc/json_text.h"

namespace calc {

// The caller must pass non-empty text, because the lead byte is read unchecked. A malformed
// sequence reports how many bytes come before the first bad one, at least one, so callers can skip
// exactly those bytes.
Utf8Sequence utf8SequenceAt(std::string_view text) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, true};
    // How many continuation bytes follow, and the range of the first one, which is where
    // overlong forms, surrogates and code points beyond U+10FFFF are told apart.
    std::size_t continuations = 0;
    unsigned char low = 0x80, high = 0xbf;
    // The leads 0xc0, 0xc1 and 0xf5 or above reach the else branch and count as one bad byte.
    if (lead >= 0xc2 && lead <= 0xdf) {
        continuations = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        continuations = 2;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        continuations = 3;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= continuations; ++i) {
        // Checking the size first stops a sequence cut off at the end from being read past it. ED
        // A0 fails here at i = 1, because 0xa0 is above the 0x9f limit for 0xed.
        if (i == text.size() || byte(i) < low || byte(i) > high)
            return {i, false};
        // Only the first continuation byte has the narrowed range.
        low = 0x80;
        high = 0xbf;
    }
    return {continuations + 1, true};
}

bool isPlainJson(std::string_view text) noexcept
{
    const char* const end = text.data() + text.size();
    for (const char* p = skipPlainJson(text.data(), end); p != end; p = skipPlainJson(p, end)) {
        // An ASCII byte at which skipPlainJson stops is taken as one that needs escaping.
        if (static_cast<unsigned char>(*p) < 0x80)
            return false;
        const Utf8Sequence sequence =
            utf8SequenceAt(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (!sequence.wellFormed)
            return false;
        p += sequence.length;
    }
    return true;
}

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const char* const end = text.data() + text.size();
    const char* p = skipPlainJson(text.data(), end);
    if (p == end) {
        // Results and most messages: nothing to escape, one append.
        out += '"';
        out.append(text.data(), text.size());
        out += '"';
        return;
    }
    out += '"';
    // Runs of bytes that go out unchanged are appended whole.
    const char* runStart = text.data();
    while (p != end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const Utf8Sequence sequence =
                utf8SequenceAt(std::string_view(p, static_cast<std::size_t>(end - p)));
            // A well-formed sequence stays in the current run and is copied unchanged later.
            if (!sequence.wellFormed) {
                out.append(runStart, p);
                // Each malformed stretch becomes one U+FFFD replacement character, written as
                // UTF-8.
                out += "\xef\xbf\xbd";
                runStart = p + sequence.length;
            }
            p = skipPlainJson(p + sequence.length, end);
            continue;
        }
        out.append(runStart, p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
        runStart = ++p;
        p = skipPlainJson(p, end);
    }
    // This appends the bytes after the last escape or replacement.
    out.append(runStart, p);
    out += '"';
}

}  // namespace calc

// SPDX-License-Identifier: MIT
#include "calc/json_text.h"

namespace calc {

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
        if (i == text.size() || byte(i) < low || byte(i) > high)
            return {i, false};
        low = 0x80;
        high = 0xbf;
    }
    return {continuations + 1, true};
}

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Runs of bytes that go out unchanged are appended whole.
    std::size_t runStart = 0;
    std::size_t i = 0;
    const auto flushRun = [&] { out.append(text.data() + runStart, i - runStart); };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const Utf8Sequence sequence = utf8SequenceAt(text.substr(i));
            if (sequence.wellFormed) {
                i += sequence.length;
                continue;
            }
            flushRun();
            out += "\xef\xbf\xbd";
            i += sequence.length;
            runStart = i;
            continue;
        }
        flushRun();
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
        runStart = ++i;
    }
    flushRun();
    out += '"';
}

}  // namespace calc

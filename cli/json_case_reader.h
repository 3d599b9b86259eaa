// SPDX-License-Identifier: MIT
// Reading one line of the evaluator's JSON Lines input: a JSON object whose "op", "x1" and "x2"
// are strings. Written for exactly this shape instead of going through a general JSON library:
// it builds no document, copies no string that holds no escape, and keeps its buffers from one
// line to the next, so a line costs little more than looking at its bytes once.
//
// What a line must be (RFC 8259, strictly):
// - one JSON value, an object, with blanks (space, tab, CR, LF) around its tokens; a UTF-8
//   byte order mark at the very start is skipped;
// - "op", "x1" and "x2" each hold a string; when a name comes twice, the last string counts,
//   but every one of them must be a string;
// - the values of other names are ignored, however deeply nested, yet must be valid JSON;
// - strings are valid UTF-8 (no overlong forms, no encoded surrogates), with no raw control
//   character, and only the JSON escapes; a \u escape of a surrogate only as a high-low pair;
// - numbers follow the JSON grammar, and their magnitude rounds to a finite double;
// - no NUL byte anywhere.
// Anything else is refused with a short text saying what is wrong and where.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rechner::eval {

class JsonCaseReader {
public:
    // Reads one line, given without its line break. True when it holds a case; its three
    // strings (escapes decoded) stay valid until the next call. Otherwise problem() says why.
    bool read(std::string_view line);

    // The same as read() without its one pass for the usual shape: token by token, as every
    // line that is not of that shape is read. Both must give the same verdict, strings and
    // problem on every line; the fuzzer and the tests hold them against each other.
    bool readEveryToken(std::string_view line);

    std::string_view op() const noexcept { return fields_[0]; }
    std::string_view x1() const noexcept { return fields_[1]; }
    std::string_view x2() const noexcept { return fields_[2]; }

    // What is wrong with the last line read: "invalid JSON: …", "not a JSON object but …",
    // "\"x1\" is a number, not a string", or that a string is missing.
    const std::string& problem() const noexcept { return problem_; }

private:
    bool readPlainCase(std::string_view line) noexcept;
    bool readMembers();
    bool readField(int field);
    bool skipValue();
    bool readValueKind(const char*& kind);
    template <bool Decode>
    bool readString(std::string_view& text, std::string& decoded);
    bool readEscape(std::string& decoded);
    bool readNumber();
    bool readLiteral(std::string_view literal);
    void skipBlanks() noexcept;
    bool expectKey();
    bool expectColon();

    bool invalid(std::string_view what, const char* at);
    bool unexpected(std::string_view expected);
    bool wrongType(const char* kind);

    const char* begin_ = nullptr;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    int current_ = -1;  // which of the three names the member being read has, -1 for others
    unsigned seen_ = 0;
    std::string_view fields_[3];
    std::string decoded_[3];      // a field's text when it had escapes
    std::string decodedKey_;
    std::string scratch_;         // escapes of strings that are only checked
    std::vector<bool> nesting_;   // containers open inside an ignored value: true for objects
    std::string problem_;
};

}  // namespace rechner::eval

// SPDX-License-Identifier: MIT
#include "cli/json_case_reader.h"

#include "cli/json_text.h"

#include <array>
#include <bit>
#include <cstring>

namespace rechner::eval {

namespace {

constexpr std::string_view kFieldNames[3] = {"op", "x1", "x2"};

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The decimal digits of 2^1024 - 2^970, most significant first: halfway between the largest
// double and 2^1024, so the smallest magnitude that rounds beyond the double range. A number of
// at least this magnitude is refused, as the JSON readers built on double precision refuse it.
constexpr std::size_t kOverflowDigitCount = 309;
constexpr std::array<char, kOverflowDigitCount> kOverflowDigits = [] {
    constexpr std::size_t kRoom = kOverflowDigitCount + 1;
    const auto powerOfTwo = [](int exponent) {
        std::array<std::uint64_t, kRoom> digits{};  // least significant first
        digits[0] = 1;
        while (exponent > 0) {
            const int step = exponent < 16 ? exponent : 16;
            exponent -= step;
            std::uint64_t carry = 0;
            for (auto& digit : digits) {
                const std::uint64_t value = (digit << step) + carry;
                digit = value % 10;
                carry = value / 10;
            }
        }
        return digits;
    };
    auto difference = powerOfTwo(1024);
    const auto subtrahend = powerOfTwo(970);
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < kRoom; ++i) {
        const std::uint64_t take = subtrahend[i] + borrow;
        borrow = difference[i] < take;
        difference[i] = difference[i] + (borrow ? 10 : 0) - take;
    }
    std::array<char, kOverflowDigitCount> digits{};
    for (std::size_t i = 0; i < kOverflowDigitCount; ++i)
        digits[i] = static_cast<char>('0' + difference[kOverflowDigitCount - 1 - i]);
    return digits;
}();
static_assert(kOverflowDigits[0] == '1', "2^1024 - 2^970 has 309 decimal digits");

// Whether a number of valid JSON grammar has a magnitude that rounds beyond the double range.
bool beyondDoubleRange(std::string_view number) noexcept
{
    if (number.starts_with('-'))
        number.remove_prefix(1);
    std::size_t integerEnd = 0;
    while (integerEnd < number.size() && isDigit(number[integerEnd]))
        ++integerEnd;
    const std::string_view integer = number.substr(0, integerEnd);
    std::string_view fraction;
    std::size_t at = integerEnd;
    if (at < number.size() && number[at] == '.') {
        std::size_t end = ++at;
        while (end < number.size() && isDigit(number[end]))
            ++end;
        fraction = number.substr(at, end - at);
        at = end;
    }
    // The exponent saturates far beyond anything a line of 16 MiB can shift back.
    std::int64_t exponent = 0;
    if (at < number.size()) {
        const bool negative = number[++at] == '-';
        if (number[at] == '+' || number[at] == '-')
            ++at;
        for (; at < number.size(); ++at)
            exponent = std::min<std::int64_t>(exponent * 10 + (number[at] - '0'), 1'000'000'000'000);
        if (negative)
            exponent = -exponent;
    }

    // The digits of integer and fraction as one string, from the first nonzero one on.
    const auto digitAt = [&](std::size_t i) {
        return i < integer.size() ? integer[i] : fraction[i - integer.size()];
    };
    const std::size_t digitCount = integer.size() + fraction.size();
    std::size_t first = 0;
    while (first < digitCount && digitAt(first) == '0')
        ++first;
    if (first == digitCount)
        return false;
    // The value lies in [10^(decimals - 1), 10^decimals); the limit has 309 integer digits.
    const std::int64_t decimals =
        static_cast<std::int64_t>(integer.size()) - static_cast<std::int64_t>(first) + exponent;
    if (decimals != static_cast<std::int64_t>(kOverflowDigitCount))
        return decimals > static_cast<std::int64_t>(kOverflowDigitCount);
    for (std::size_t i = 0; i < kOverflowDigitCount; ++i) {
        const char digit = first + i < digitCount ? digitAt(first + i) : '0';
        if (digit != kOverflowDigits[i])
            return digit > kOverflowDigits[i];
    }
    return true;  // the limit itself, or more digits after it: at or beyond the limit
}

// Which of "op", "x1" and "x2" a member's name is, -1 for any other.
int fieldOf(std::string_view name) noexcept
{
    if (name.size() != 2)
        return -1;
    if (name[0] == 'o')
        return name[1] == 'p' ? 0 : -1;
    if (name[0] == 'x')
        return name[1] == '1' ? 1 : name[1] == '2' ? 2 : -1;
    return -1;
}

int hexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t codePoint)
{
    const auto byte = [&](std::uint32_t value) { out += static_cast<char>(value); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xc0 | codePoint >> 6);
        byte(0x80 | (codePoint & 0x3f));
    } else if (codePoint < 0x10000) {
        byte(0xe0 | codePoint >> 12);
        byte(0x80 | (codePoint >> 6 & 0x3f));
        byte(0x80 | (codePoint & 0x3f));
    } else {
        byte(0xf0 | codePoint >> 18);
        byte(0x80 | (codePoint >> 12 & 0x3f));
        byte(0x80 | (codePoint >> 6 & 0x3f));
        byte(0x80 | (codePoint & 0x3f));
    }
}

}  // namespace

// The shape nearly every line has: one object whose members are the three names, each with a
// string of plain bytes (printable ASCII without escapes), blanks between the tokens. Such a line
// is taken in one pass without a call per token; anything else, valid or not, goes the whole way
// below, which alone words what is wrong.
bool JsonCaseReader::readPlainCase(std::string_view line) noexcept
{
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto skipBlanksHere = [&] {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    };
    // Written without blanks, a line has each token right where the last one ended.
    const auto take = [&](char token) {
        if (p == end || *p != token) {
            skipBlanksHere();
            if (p == end || *p != token)
                return false;
        }
        ++p;
        return true;
    };
    if (!take('{'))
        return false;
    std::string_view fields[3];
    unsigned seen = 0;
    do {
        if (!take('"') || end - p < 3 || p[2] != '"')
            return false;
        const int field = fieldOf(std::string_view(p, 2));
        if (field < 0)
            return false;
        p += 3;
        if (!take(':') || !take('"'))
            return false;
        const char* const start = p;
        p = skipPlainJson(p, end);
        if (p == end || *p != '"')
            return false;
        fields[field] = std::string_view(start, static_cast<std::size_t>(p - start));
        seen |= 1u << field;
        ++p;
    } while (take(','));
    if (!take('}'))
        return false;
    skipBlanksHere();
    if (p != end || seen != 0b111)
        return false;
    for (int i = 0; i < 3; ++i)
        fields_[i] = fields[i];
    return true;
}

bool JsonCaseReader::read(std::string_view line)
{
    if (readPlainCase(line)) {
        problem_.clear();
        return true;
    }
    return readEveryToken(line);
}

bool JsonCaseReader::readEveryToken(std::string_view line)
{
    begin_ = line.data();
    p_ = begin_;
    end_ = begin_ + line.size();
    seen_ = 0;
    current_ = -1;
    problem_.clear();

    if (line.starts_with("\xef\xbb\xbf"))
        p_ += 3;
    skipBlanks();
    if (p_ == end_)
        return unexpected("a JSON object");
    if (*p_ != '{') {
        // Only a line that is JSON is "not an object": the whole value, and nothing after it.
        const char* const value = p_;
        const char* kind = nullptr;
        if (!readValueKind(kind))
            return false;
        p_ = value;
        if (!skipValue())
            return false;
        skipBlanks();
        if (p_ != end_)
            return unexpected("the end of the line after the value");
        problem_ = "not a JSON object but ";
        problem_ += kind;
        return false;
    }
    ++p_;
    if (!readMembers())
        return false;
    skipBlanks();
    if (p_ != end_)
        return unexpected("the end of the line after the object");
    if (seen_ != 0b111) {
        problem_ = "the object needs the strings \"op\", \"x1\" and \"x2\"";
        return false;
    }
    return true;
}

bool JsonCaseReader::readMembers()
{
    skipBlanks();
    if (p_ != end_ && *p_ == '}') {
        ++p_;
        return true;
    }
    for (;;) {
        if (p_ == end_ || *p_ != '"')
            return unexpected("a name in double quotes");
        std::string_view name;
        if (!readString<true>(name, decodedKey_))
            return false;
        current_ = fieldOf(name);
        if (!expectColon())
            return false;
        if (!(current_ >= 0 ? readField(current_) : skipValue()))
            return false;
        skipBlanks();
        if (p_ != end_ && *p_ == ',') {
            ++p_;
            skipBlanks();
            continue;
        }
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        return unexpected("',' or '}'");
    }
}

bool JsonCaseReader::readField(int field)
{
    if (p_ != end_ && *p_ == '"') {
        if (!readString<true>(fields_[field], decoded_[field]))
            return false;
        seen_ |= 1u << field;
        return true;
    }
    const char* kind = nullptr;
    return readValueKind(kind) && wrongType(kind);
}

// Reads an ignored value whole, checking it as strictly as the rest of the line. Nested
// containers are followed with a stack of their kinds rather than by recursion, so that no depth
// of nesting can exhaust the call stack.
bool JsonCaseReader::skipValue()
{
    nesting_.clear();
    for (;;) {
        if (p_ != end_ && (*p_ == '{' || *p_ == '[')) {
            const bool object = *p_ == '{';
            ++p_;
            skipBlanks();
            if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                ++p_;
            } else {
                nesting_.push_back(object);
                if (object && !expectKey())
                    return false;
                continue;
            }
        } else {
            const char* kind = nullptr;
            if (!readValueKind(kind))
                return false;
        }
        // After a value: close what ends here, then go on with the next element.
        for (;;) {
            if (nesting_.empty())
                return true;
            skipBlanks();
            const bool object = nesting_.back();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                skipBlanks();
                if (object && !expectKey())
                    return false;
                break;
            }
            if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                ++p_;
                nesting_.pop_back();
                continue;
            }
            return unexpected(object ? "',' or '}'" : "',' or ']'");
        }
    }
}

// The kind of value at p_, as an error names it. A scalar is read (and checked) whole; an
// object or array is only recognised by its first character.
bool JsonCaseReader::readValueKind(const char*& kind)
{
    if (p_ == end_)
        return unexpected("a value");
    switch (*p_) {
    case '{': kind = "an object"; return true;
    case '[': kind = "an array"; return true;
    case '"': {
        kind = "a string";
        std::string_view ignored;
        return readString<false>(ignored, scratch_);
    }
    case 't': kind = "a boolean"; return readLiteral("true");
    case 'f': kind = "a boolean"; return readLiteral("false");
    case 'n': kind = "null"; return readLiteral("null");
    default:
        if (*p_ == '-' || isDigit(*p_)) {
            kind = "a number";
            return readNumber();
        }
        return unexpected("a value");
    }
}

// p_ is at the opening quote. A string without escapes is a view into the line; with Decode,
// one with escapes is decoded into `decoded`.
template <bool Decode>
bool JsonCaseReader::readString(std::string_view& text, std::string& decoded)
{
    const char* const opening = p_;
    const char* const start = ++p_;
    bool escaped = false;
    const char* run = start;  // the bytes since the last escape, not yet in `decoded`
    for (;;) {
        p_ = skipPlainJson(p_, end_);
        if (p_ == end_)
            return invalid("a string that is not closed", opening);
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            if (!escaped) {
                text = std::string_view(start, static_cast<std::size_t>(p_ - start));
            } else if constexpr (Decode) {
                decoded.append(run, p_);
                text = decoded;
            }
            ++p_;
            return true;
        }
        if (c == '\\') {
            if (!escaped)
                decoded.clear();
            if constexpr (Decode)
                decoded.append(run, p_);
            escaped = true;
            if (!readEscape(decoded))
                return false;
            run = p_;
            continue;
        }
        if (c < 0x20) {
            if (c == 0)
                return invalid("a NUL byte", p_);
            return invalid("a control character that is not escaped", p_);
        }
        const Utf8Sequence sequence =
            utf8SequenceAt(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
        if (!sequence.wellFormed)
            return invalid("invalid UTF-8", p_);
        p_ += sequence.length;
    }
}

// p_ is at the backslash; appends what the escape stands for.
bool JsonCaseReader::readEscape(std::string& decoded)
{
    const char* const at = p_++;
    if (p_ == end_)
        return invalid("a string that is not closed", at);
    const char c = *p_++;
    switch (c) {
    case '"': case '\\': case '/': decoded += c; return true;
    case 'b': decoded += '\b'; return true;
    case 'f': decoded += '\f'; return true;
    case 'n': decoded += '\n'; return true;
    case 'r': decoded += '\r'; return true;
    case 't': decoded += '\t'; return true;
    case 'u': break;
    default: return invalid("an unknown escape", at);
    }
    const auto hex4 = [this](std::uint32_t& value) {
        if (end_ - p_ < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(*p_++);
            if (digit < 0)
                return false;
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return true;
    };
    std::uint32_t codePoint = 0;
    if (!hex4(codePoint))
        return invalid("\\u without four hexadecimal digits", at);
    if (codePoint >= 0xdc00 && codePoint <= 0xdfff)
        return invalid("a low surrogate without a high one before it", at);
    if (codePoint >= 0xd800 && codePoint <= 0xdbff) {
        std::uint32_t low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
            return invalid("a high surrogate without a low one after it", at);
        p_ += 2;
        if (!hex4(low))
            return invalid("\\u without four hexadecimal digits", p_ - 2);
        if (low < 0xdc00 || low > 0xdfff)
            return invalid("a high surrogate without a low one after it", at);
        codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (low - 0xdc00);
    }
    appendUtf8(decoded, codePoint);
    return true;
}

bool JsonCaseReader::readNumber()
{
    const char* const start = p_;
    const auto digits = [this] {
        const char* const first = p_;
        while (p_ != end_ && isDigit(*p_))
            ++p_;
        return p_ != first;
    };
    if (*p_ == '-')
        ++p_;
    if (p_ != end_ && *p_ == '0')
        ++p_;
    else if (!digits())
        return invalid("a number without digits", start);
    if (p_ != end_ && *p_ == '.') {
        ++p_;
        if (!digits())
            return invalid("a number without digits after '.'", start);
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (!digits())
            return invalid("a number without digits in its exponent", start);
    }
    if (beyondDoubleRange(std::string_view(start, static_cast<std::size_t>(p_ - start))))
        return invalid("a number beyond the range of double precision", start);
    return true;
}

bool JsonCaseReader::readLiteral(std::string_view literal)
{
    if (static_cast<std::size_t>(end_ - p_) < literal.size()
        || std::string_view(p_, literal.size()) != literal)
        return unexpected("a value");
    p_ += literal.size();
    return true;
}

void JsonCaseReader::skipBlanks() noexcept
{
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n'))
        ++p_;
}

// A member's name and its colon inside an ignored object.
bool JsonCaseReader::expectKey()
{
    if (p_ == end_ || *p_ != '"')
        return unexpected("a name in double quotes");
    std::string_view ignored;
    return readString<false>(ignored, scratch_) && expectColon();
}

bool JsonCaseReader::expectColon()
{
    skipBlanks();
    if (p_ == end_ || *p_ != ':')
        return unexpected("':'");
    ++p_;
    skipBlanks();
    return true;
}

bool JsonCaseReader::invalid(std::string_view what, const char* at)
{
    problem_ = "invalid JSON: ";
    problem_ += what;
    problem_ += " at byte ";
    problem_ += std::to_string(at - begin_ + 1);
    return false;
}

bool JsonCaseReader::unexpected(std::string_view expected)
{
    problem_ = "invalid JSON: expected ";
    problem_ += expected;
    if (p_ == end_) {
        problem_ += " at the end of the line";
        return false;
    }
    problem_ += ", found ";
    const auto c = static_cast<unsigned char>(*p_);
    const Utf8Sequence sequence =
        utf8SequenceAt(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
    if (c == 0) {
        problem_ += "a NUL byte";
    } else if ((c > 0x20 && c < 0x7f) || (c >= 0x80 && sequence.wellFormed)) {
        problem_ += '\'';
        problem_.append(p_, sequence.length);
        problem_ += '\'';
    } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        problem_ += "byte 0x";
        problem_ += kHex[c >> 4];
        problem_ += kHex[c & 0xf];
    }
    problem_ += " at byte ";
    problem_ += std::to_string(p_ - begin_ + 1);
    return false;
}

bool JsonCaseReader::wrongType(const char* kind)
{
    problem_ = "\"";
    problem_ += kFieldNames[current_];
    problem_ += "\" is ";
    problem_ += kind;
    problem_ += ", not a string";
    return false;
}

}  // namespace rechner::eval

// SPDX-License-Identifier: MIT
// The evaluator's reader of one JSON Lines line: what it accepts (with the strings decoded),
// what it refuses and why, and, on many lines made by mutating valid ones, the same verdict as
// a general JSON library.
#include "cli/json_case_reader.h"
#include "tests/cli/json_case_oracle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using rechner::eval::JsonCaseReader;
using testing_support::OracleCase;
using testing_support::oracleCase;

// The decimal digits of 2^1024 - 2^970, the smallest magnitude that rounds beyond the double
// range, by doubling decimal strings.
std::string overflowLimit()
{
    // The digits are kept least significant first, so doubling walks from index 0 upward with the
    // carry, and a carry left at the top becomes a new last digit. For example, "8" doubled gives
    // 16: digit '6', carry 1, appended, giving "61", which reads as 16.
    const auto powerOfTwo = [](int exponent) {
        std::string digits = "1";  // least significant first
        for (int i = 0; i < exponent; ++i) {
            int carry = 0;
            for (char& digit : digits) {
                // A digit is at most 9, so value is at most 9 * 2 + 1 = 19 and carry is only ever
                // 0 or 1.
                const int value = (digit - '0') * 2 + carry;
                digit = static_cast<char>('0' + value % 10);
                carry = value / 10;
            }
            if (carry != 0)
                digits += static_cast<char>('0' + carry);
        }
        return digits;
    };
    // The largest double is 2^1024 - 2^971, and 2^1024 - 2^970 lies halfway between it and 2^1024.
    // Round-to-nearest-even takes that tie upward, because the largest double's significand is
    // odd, so this is the first magnitude that overflows. The subtraction runs least significant
    // first, like the doubling.
    std::string difference = powerOfTwo(1024);
    const std::string subtrahend = powerOfTwo(970);
    int borrow = 0;
    for (std::size_t i = 0; i < difference.size(); ++i) {
        // Past the end of the shorter subtrahend its digit counts as 0. Value ranges from -10 to
        // 9, so one added 10 always brings it back into 0..9.
        int value = (difference[i] - '0') - borrow - (i < subtrahend.size() ? subtrahend[i] - '0' : 0);
        // The minuend is larger, so the borrow out of the top digit is 0. The result keeps its top
        // digit, near 1.8e308, with no leading zero to strip.
        borrow = value < 0;
        difference[i] = static_cast<char>('0' + value + (borrow ? 10 : 0));
    }
    // The string is turned to most significant first, the order a JSON number is written in.
    return {difference.rbegin(), difference.rend()};
}

// The extra member sits between "op" and "x1", so the reader must pass over it in the middle of
// the object before it finds the remaining fields. For example, withExtra("\"a\":1") gives
// {"op":"+","a":1,"x1":"1","x2":"2"}.
std::string withExtra(std::string_view member)
{
    return R"({"op":"+",)" + std::string(member) + R"(,"x1":"1","x2":"2"})";
}

// Test traces show each byte outside printable ASCII as \xNN, so NUL, control characters and
// broken UTF-8 are visible in failure messages.
std::string printable(std::string_view line)
{
    std::string shown;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            // "\xff" plus its terminating NUL needs 5 bytes, so 8 is enough for any byte.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += hex;
        }
    }
    // Some lines hold 100000 brackets or digits; only the first 300 shown characters are kept,
    // followed by "...".
    return shown.size() > 300 ? shown.substr(0, 300) + "..." : shown;
}

TEST(JsonCaseReader, AcceptsCasesAndDecodesTheirStrings)
{
    const std::string limit = overflowLimit();
    std::string belowLimit = limit;
    // 2^1024 ends in 6 and 2^970 ends in 4 (powers of two end in 2, 4, 8, 6 by exponent mod 4), so
    // the limit ends in 2. Lowering that digit to 1 borrows nothing and gives the limit minus one,
    // which still rounds to the largest double.
    belowLimit.back() = static_cast<char>(belowLimit.back() - 1);
    // Cases with embedded NUL bytes use the s suffix, so the NULs stay in the std::string instead
    // of ending the literal there.
    const struct {
        std::string line;
        OracleCase expected;
    } cases[] = {
        {R"({"op":"+","x1":"0,1","x2":"0,2"})", {"+", "0,1", "0,2"}},
        {"\t{ \"op\" :\r\"-\" ,\n\"x1\":\"1\",\"x2\":\"2\" }\r ", {"-", "1", "2"}},
        {"\xef\xbb\xbf{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}", {"+", "1", "2"}},
        {R"({"op":"\u002B","x1":"a\"b\\c\/d\b\f\n\r\t","x2":"\u00e4\u20AC\ud83d\ude00"})",
         {"+", "a\"b\\c/d\b\f\n\r\t", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"}},
        {R"({"op":"mod","x1":"1\u0000","x2":"\u0000"})", {"mod", "1\0"s, "\0"s}},
        {R"({"\u006fp":"div","x\u0031":"1","x2":"2"})", {"div", "1", "2"}},
        {R"({"op":"-","op":"+","x1":"1","x2":"2","x1":"3"})", {"+", "3", "2"}},
        {R"({"op":"\u002a","op":"*","x1":"1","x2":"2"})", {"*", "1", "2"}},
        {"{\"op\":\"+\",\"x1\":\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\",\"x2\":\"\x7f\"}",
         {"+", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", "\x7f"}},
        {R"({"op":"","x1":"","x2":""})", {"", "", ""}},
        {R"({"op":"+","x1":")" + std::string(100'000, '7') + R"(","x2":"2"})",
         {"+", std::string(100'000, '7'), "2"}},
        // Other members are checked and ignored, whatever they hold.
        {withExtra(R"("a":{"op":1,"x1":[1,{"x2":null}]},"b":[[],{}, [ ] ,{ }],"c":-0.5e-3)"),
         {"+", "1", "2"}},
        {withExtra(R"("d":true,"e":false,"f":null,"g":"\ud800\udc00","":"","h":"\"")"),
         {"+", "1", "2"}},
        {withExtra(R"("n":1.7976931348623157e308,"m":-1e-400,"z":0e999999999999999999)"),
         {"+", "1", "2"}},
        {withExtra(R"("n":0.00001e313,"m":123456789012345678901234567890,"k":-0,"j":1E+2)"),
         {"+", "1", "2"}},
        {withExtra("\"n\":" + belowLimit), {"+", "1", "2"}},
        {withExtra("\"n\":-0.0000" + belowLimit + "e313"), {"+", "1", "2"}},
        {withExtra("\"n\":" + std::string(100'000, '[') + std::string(100'000, ']')),
         {"+", "1", "2"}},
    };
    // One reader is reused for every line, so each read must drop the strings and problem of the
    // line before.
    JsonCaseReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.line));
        // ASSERT stops at the first refused line and prints the reader's own problem. The field
        // checks that follow would mean nothing after a refusal.
        ASSERT_TRUE(reader.read(c.line)) << reader.problem();
        EXPECT_EQ(OracleCase({std::string(reader.op()), std::string(reader.x1()),
                              std::string(reader.x2())}),
                  c.expected);
        // The expected strings are also checked against the library's verdict, so each expectation
        // is backed by a second reader and not only by this one.
        EXPECT_EQ(oracleCase(c.line), c.expected) << "the library reads the line otherwise";
    }
}

TEST(JsonCaseReader, RefusesWhatIsNoCaseAndSaysWhatAndWhere)
{
    const std::string limit = overflowLimit();
    const struct {
        std::string line;
        // Only a prefix of the message is given. Some cases pin the byte position, while others
        // fix just the kind of problem, because the position the message names is left open there.
        std::string_view problem;  // its start
    } cases[] = {
        {"   ", "invalid JSON: expected a JSON object at the end of the line"},
        {R"({"op":"+","x1":"1","x2":"2"} {})",
         "invalid JSON: expected the end of the line after the object, found '{' at byte 30"},
        {R"({"op":"+","x1":"1","x2":"2"})" "\0"s,
         "invalid JSON: expected the end of the line after the object, found a NUL byte at byte 29"},
        {R"({"op":"+","x1":"1","x2":"2"})" "\0{}"s, "invalid JSON: expected the end of the line"},
        {"{\"op\":\"+\0\",\"x1\":\"1\",\"x2\":\"2\"}"s, "invalid JSON: a NUL byte at byte 9"},
        {"{\"op\":\"+\",\0\"x1\":\"1\",\"x2\":\"2\"}"s,
         "invalid JSON: expected a name in double quotes, found a NUL byte at byte 11"},
        {"\0"s, "invalid JSON: expected a value, found a NUL byte at byte 1"},
        {"{\"op\":\"+\t\",\"x1\":\"1\",\"x2\":\"2\"}",
         "invalid JSON: a control character that is not escaped at byte 9"},
        {R"({"op":"+","x1":"1","x2":"2",})", "invalid JSON: expected a name in double quotes, found '}'"},
        {R"({"op" "+","x1":"1","x2":"2"})", "invalid JSON: expected ':', found '\"' at byte 7"},
        {R"({op:"+","x1":"1","x2":"2"})", "invalid JSON: expected a name in double quotes, found 'o'"},
        {R"({"op":"+","x1":"1","x2":"2")", "invalid JSON: expected ',' or '}' at the end of the line"},
        {R"({"op":"+","x1":"1","x2":"2)", "invalid JSON: a string that is not closed at byte 25"},
        {" \xef\xbb\xbf{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}",
         "invalid JSON: expected a value, found '\xef\xbb\xbf' at byte 2"},
        {"\xef\xbb{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}",
         "invalid JSON: expected a value, found byte 0xEF at byte 1"},
        // Escapes.
        {R"({"op":"+","x1":"\q","x2":"2"})", "invalid JSON: an unknown escape at byte 17"},
        {R"({"op":"+","x1":"\u12","x2":"2"})", "invalid JSON: \\u without four hexadecimal digits"},
        {R"({"op":"+","x1":"\u12G4","x2":"2"})", "invalid JSON: \\u without four hexadecimal digits"},
        {R"({"op":"+","x1":"\ud800","x2":"2"})",
         "invalid JSON: a high surrogate without a low one after it at byte 17"},
        {R"({"op":"+","x1":"\ud800\u0041","x2":"2"})", "invalid JSON: a high surrogate without"},
        {R"({"op":"+","x1":"\uDBFF\uE000","x2":"2"})", "invalid JSON: a high surrogate without"},
        {R"({"op":"+","x1":"\udc00\ud800","x2":"2"})",
         "invalid JSON: a low surrogate without a high one before it at byte 17"},
        {R"({"a":"\ud800","op":"+","x1":"1","x2":"2"})", "invalid JSON: a high surrogate without"},
        {R"({"\ud800":"+","x1":"1","x2":"2"})", "invalid JSON: a high surrogate without"},
        // UTF-8: overlong forms, encoded surrogates, beyond U+10FFFF, cut off, stray bytes.
        {"{\"op\":\"+\",\"x1\":\"\xc0\xaf\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8 at byte 17"},
        {"{\"op\":\"+\",\"x1\":\"\xc1\xbf\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"op\":\"+\",\"x1\":\"\xe0\x80\xaf\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"op\":\"+\",\"x1\":\"\xf0\x80\x80\xaf\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"op\":\"+\",\"x1\":\"\xed\xa0\x80\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"op\":\"+\",\"x1\":\"\xf4\x90\x80\x80\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"op\":\"+\",\"x1\":\"\xf5\x80\x80\x80\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"op\":\"+\",\"x1\":\"1\xe2\x82\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8 at byte 18"},
        {"{\"op\":\"+\",\"x1\":\"\x80\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8"},
        {"{\"\xff\":1,\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}", "invalid JSON: invalid UTF-8 at byte 3"},
        {withExtra("\"a\":[\"\xc3\"]"), "invalid JSON: invalid UTF-8"},
        {withExtra("\"a\":\xc3\xa4"), "invalid JSON: expected a value, found '\xc3\xa4'"},
        // Ignored members must still be valid JSON.
        {withExtra(R"("a":tru)"), "invalid JSON: expected a value, found 't'"},
        {withExtra(R"("a":nul)"), "invalid JSON: expected a value, found 'n'"},
        {withExtra(R"("a":01)"), "invalid JSON: expected ',' or '}', found '1'"},
        {withExtra(R"("a":1.)"), "invalid JSON: a number without digits after '.'"},
        {withExtra(R"("a":-)"), "invalid JSON: a number without digits at byte 15"},
        {withExtra(R"("a":1e)"), "invalid JSON: a number without digits in its exponent"},
        {withExtra(R"("a":1e+)"), "invalid JSON: a number without digits in its exponent"},
        {withExtra(R"("a":+1)"), "invalid JSON: expected a value, found '+'"},
        {withExtra(R"("a":.5)"), "invalid JSON: expected a value, found '.'"},
        {withExtra(R"("a":NaN)"), "invalid JSON: expected a value, found 'N'"},
        {withExtra(R"("a":'x')"), "invalid JSON: expected a value, found '''"},
        {withExtra(R"("a":[1,])"), "invalid JSON: expected a value, found ']'"},
        {withExtra(R"("a":[1 2])"), "invalid JSON: expected ',' or ']', found '2'"},
        {withExtra(R"("a":{"b"})"), "invalid JSON: expected ':', found '}'"},
        {withExtra(R"("a":{"b":1,})"), "invalid JSON: expected a name in double quotes, found '}'"},
        {withExtra(R"("a":{1:2})"), "invalid JSON: expected a name in double quotes, found '1'"},
        {withExtra(R"("a":[)"), "invalid JSON: expected a value, found ','"},
        {withExtra("\"a\":" + std::string(100'000, '[') + std::string(99'999, ']')),
         "invalid JSON: expected ',' or ']', found ':'"},
        // Numbers whose magnitude rounds beyond double precision.
        {withExtra(R"("a":1e309)"), "invalid JSON: a number beyond the range of double precision at byte 15"},
        {withExtra(R"("a":-1.8e308)"), "invalid JSON: a number beyond the range"},
        {withExtra(R"("a":0.0001e313)"), "invalid JSON: a number beyond the range"},
        {withExtra("\"a\":" + limit), "invalid JSON: a number beyond the range"},
        {withExtra("\"a\":" + limit + ".0000000000001"), "invalid JSON: a number beyond the range"},
        {withExtra("\"a\":" + std::string(400, '9')), "invalid JSON: a number beyond the range"},
        // A field that is there but no string is named, as is a missing one.
        {R"({"op":"+","x1":"1","x2":2,"x2":"2"})", "\"x2\" is a number, not a string"},
        {R"({"op":"+","x1":"1","x2":"2","op":true})", "\"op\" is a boolean, not a string"},
        {R"({"op":"+","x1":"1","x2":{}})", "\"x2\" is an object, not a string"},
        {R"({"op":"+","x1":[],"x2":"2"})", "\"x1\" is an array, not a string"},
        {R"({"op":"+","x1":"1","X2":"2"})", "the object needs the strings \"op\", \"x1\" and \"x2\""},
        {R"({"op":"+","x1":"1","a":{"x2":"2"}})", "the object needs the strings"},
        {R"("\u0000")", "not a JSON object but a string"},
        {"true", "not a JSON object but a boolean"},
        {"-0.5 ", "not a JSON object but a number"},
        {"[1, {\"a\": null}]", "not a JSON object but an array"},
        // A line is "not an object" only when it is JSON; otherwise it is invalid, and where.
        {"-0.5 x", "invalid JSON: expected the end of the line after the value, found 'x' at byte 6"},
        {"5abc", "invalid JSON: expected the end of the line after the value, found 'a' at byte 2"},
        {"null x", "invalid JSON: expected the end of the line after the value, found 'x' at byte 6"},
        {"[1,2] 3", "invalid JSON: expected the end of the line after the value, found '3' at byte 7"},
        {"[1,}", "invalid JSON: "},
        {"\"a\"\"b\"", "invalid JSON: expected the end of the line after the value, found '\"' at byte 4"},
    };
    // The same reader is reused across refusals, which also checks that a failure leaves nothing
    // behind for the next line.
    JsonCaseReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.line));
        EXPECT_FALSE(reader.read(c.line));
        // starts_with lets a case leave off the tail of the message, such as the byte position or
        // what was found.
        EXPECT_TRUE(reader.problem().starts_with(c.problem)) << reader.problem();
        // Each line refused here must also be refused by the oracle, so the reader refuses nothing
        // the library would accept.
        EXPECT_EQ(oracleCase(c.line), std::nullopt) << "the library reads a case";
    }
}

// Valid lines changed at random a few bytes at a time, the changes taken from what makes JSON
// and UTF-8 go wrong: the reader and the library must agree on every one of them, and read
// the same strings where they accept it.
TEST(JsonCaseReader, AgreesWithAGeneralJsonLibraryOnMutatedLines)
{
    // The seeds are valid lines of different shapes: reordered fields, other members that hold
    // nested "op" and "x1", escapes and surrogate pairs, and a byte order mark with multi-byte
    // UTF-8.
    const std::string seeds[] = {
        R"({"op":"+","x1":"0,1","x2":"0,2"})",
        R"({"x2":"8", "x1":"1" , "op":"/"})",
        R"({"id":17,"op":"div","meta":{"x1":5,"op":[1,2.5e3,null]},"x1":"7","x2":"-2","ok":true})",
        R"({"op":"mod","x1":"\u00e4\ud83d\ude00","x2":"a\"b\\c\/\n","t":[{"a":[]},-0.0E+1]})",
        "\xef\xbb\xbf{\"op\":\"*\",\"x1\":\"\xc3\xa4\xf0\x9f\x98\x80\",\"x2\":\"1e308\",\"n\":1e308}",
    };
    // Pieces are whole tokens, escapes, lone UTF-8 lead and continuation bytes, and boundary
    // numbers around the double limit. "\0"s keeps the NUL piece one byte long instead of empty.
    const std::string pieces[] = {
        "\"", "\\", "{", "}", "[", "]", ":", ",", " ", "\t", "\r", "\n", "0", "1", "9", "-", "+",
        ".", "e", "E", "u", "d", "8", "c", "a", "n", "t", "f", "\0"s, "\x01", "\x1f", "\x7f",
        "\x80", "\xbf", "\xc0", "\xc2", "\xc3", "\xa4", "\xe0", "\xe2", "\xed", "\xa0", "\xef",
        "\xbb", "\xf0", "\xf4", "\x8f", "\x90", "\xf5", "\xff", "\\u", "\\ud800", "\\udc00",
        "\\u00e4", "\\u0000", "1e308", "1e309", "-1.7976931348623159e308", "1.7976931348623157e308",
        "null", "true", "false", "\"op\"", "\"x1\"", "\"x2\"", "\"op\":\"+\"", "\xef\xbb\xbf", "{}",
        "[]", "\"\"",
    };
    // A fixed seed makes every mutated line the same on each run, so a reported line can be
    // reproduced.
    std::mt19937 random(20240611);
    const auto below = [&](std::size_t n) {
        // The result is uniform in 0 to n - 1. n must be at least 1; every caller passes an array
        // size or line.size() + 1.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    JsonCaseReader reader;
    int accepted = 0;
    int disagreements = 0;
    constexpr int kLines = 40'000;
    for (int i = 0; i < kLines; ++i) {
        std::string line = seeds[below(std::size(seeds))];
        // Each line gets one to three changes, stacked on one another.
        for (std::size_t changes = 1 + below(3); changes > 0; --changes) {
            // at may equal line.size(), so an insert can append at the end. At that position an
            // erase removes nothing and a replacement is skipped.
            const std::size_t at = below(line.size() + 1);
            switch (below(4)) {
            case 0: line.insert(at, pieces[below(std::size(pieces))]); break;
            // std::string::erase clips the count at the end of the string, so erasing up to three
            // bytes near the end is always allowed.
            case 1: line.erase(at, 1 + below(3)); break;
            case 2:
                if (at < line.size())
                    line[at] = pieces[below(std::size(pieces))][0];
                break;
            // Up to seven bytes copied from anywhere in the line are inserted at `at`. substr also
            // clips its count, and a start at line.size() copies nothing.
            default: line.insert(at, line.substr(below(line.size() + 1), below(8))); break;
            }
        }
        const bool read = reader.read(line);
        const auto expected = oracleCase(line);
        // Verdicts agree when both refuse, or when both accept and read the same three strings.
        // The reader's problem text is not compared with the library.
        const bool same = read == expected.has_value()
                          && (!read
                              || OracleCase{std::string(reader.op()), std::string(reader.x1()),
                                            std::string(reader.x2())} == *expected);
        // Every disagreement is counted, but only the first ten are printed, so one systematic
        // mismatch cannot flood the output.
        if (!same && ++disagreements <= 10)
            ADD_FAILURE() << printable(line) << "\n  reader: "
                          << (read ? "a case" : reader.problem()) << "\n  library: "
                          << (expected ? "a case" : "no case");
        // accepted counts the reader's acceptances. With agreement, these are the library's as
        // well.
        accepted += read;
    }
    EXPECT_EQ(disagreements, 0);
    // Both verdicts must have been exercised in earnest.
    EXPECT_GT(accepted, kLines / 20);
    // With 40000 lines, more than 2000 and fewer than 36000 must be accepted. Otherwise the
    // mutations made almost nothing valid or almost nothing invalid.
    EXPECT_LT(accepted, kLines * 9 / 10);
}

// Lines of the usual shape are read in one pass, the rest token by token. On the shape and just
// beside it (blanks, order, names twice or missing, escapes, bytes beyond ASCII, control
// characters, what follows the object) both ways give the same verdict, strings and problem.
TEST(JsonCaseReader, TheOnePassAgreesWithTheWholeWay)
{
    const std::string lines[] = {
        R"({"op":"+","x1":"0,1","x2":"0,2"})",
        R"({"x2":"2","op":"div","x1":"-7"})",
        " {\t\"op\" : \"*\" ,\r\n\"x1\" :\"1e20\",  \"x2\":\"1e10\" } \r",
        R"({"op":"+","x1":"1","x2":"2","x1":"3"})",
        R"({"op":"+","x1":"","x2":"12345678901234567890"})",
        R"({"op":"+","x1":"1"})",
        R"({"op":"+","x1":"1","x2":"2",})",
        R"({"op":"+","x1":"1","x2":"2"}x)",
        R"({"op":"+","x1":"1","x2":"2"})" "\0"s,
        R"({"op":"+","x1":"1","x2":2})",
        R"({"op":"+","x1":"1","x3":"2"})",
        R"({"op":"+","x1":"1","x2":"2","y":"3"})",
        R"({"op":"+","x1":"1\"","x2":"2"})",
        R"({"op":"+","x1":"1\u0031","x2":"2"})",
        "{\"op\":\"+\",\"x1\":\"1\xc3\xa4\",\"x2\":\"2\"}",
        "{\"op\":\"+\",\"x1\":\"1\xc3\",\"x2\":\"2\"}",
        "{\"op\":\"+\",\"x1\":\"1\t\",\"x2\":\"2\"}",
        "{\"op\":\"+\",\"x1\":\"1\0\",\"x2\":\"2\"}"s,
        "\xef\xbb\xbf{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}",
        R"({"op":"+","x1":"1","x2":"2)",
        R"({"op":"+","x1":"1","x2")",
        R"({"op":"+","x1":"1","x)",
        R"({"op")",
        R"({)",
        R"({"o":"+","x1":"1","x2":"2"})",
        R"({"opp":"+","x1":"1","x2":"2"})",
        R"({"op":"+";"x1":"1","x2":"2"})",
        R"({"op"="+","x1":"1","x2":"2"})",
        R"(["op","+"])",
        "",
    };
    // Two readers are kept apart so neither one's state from a previous line can make the two ways
    // agree by accident.
    JsonCaseReader onePass;
    JsonCaseReader wholeWay;
    int accepted = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(printable(line));
        const bool read = onePass.read(line);
        // The verdicts must match before anything else is compared, because strings or problem are
        // only meaningful for the verdict each reader gave.
        ASSERT_EQ(read, wholeWay.readEveryToken(line));
        if (read) {
            ++accepted;
            EXPECT_EQ(onePass.op(), wholeWay.op());
            EXPECT_EQ(onePass.x1(), wholeWay.x1());
            EXPECT_EQ(onePass.x2(), wholeWay.x2());
        } else {
            // The problem must match in full, so the one pass names the same fault at the same
            // byte as the token-by-token way.
            EXPECT_EQ(onePass.problem(), wholeWay.problem());
        }
    }
    // Pinning the number of accepted lines catches a change that makes both ways accept or refuse
    // too much while still agreeing with each other.
    EXPECT_EQ(accepted, 10);
}

}  // namespace

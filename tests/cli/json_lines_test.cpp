// SPDX-License-Identifier: MIT
// JSON Lines mode of rechner-eval, run in-process.
#include "cli/json_lines.h"

#include "calc/number_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using rechner::eval::JsonLinesEvaluator;

// Tests the JSON Lines evaluator in-process: every input line must get exactly one answer line,
// which is a result, a calculation error class with its message, or an input error. The fixture's
// answer helper runs one line through evaluateLine. The streaming tests use feed and then finish,
// split the collected output at line feeds and compare each answer in order. kStream and its
// expected answer prefixes are shared by the chunked test and the descriptor test, so both check
// the same stream.
class JsonLines : public ::testing::Test {
protected:
    // Starts from an empty buffer, so the returned text is only this call's answer, even though
    // the fixture's evaluator is reused for every case of a test.
    std::string answer(std::string_view line)
    {
        std::string out;
        evaluator.evaluateLine(line, out);
        return out;
    }

    // Comma as the decimal separator; every expected result such as "0,30" depends on it.
    static constexpr calc::NumberFormat kComma{','};
    JsonLinesEvaluator evaluator{kComma};
};

// Expected texts are compared byte for byte: "/" shows two decimals (1/8 gives "0,13"), and div
// and mod give integers. Since "5 div 0,9" expects the integer division-by-zero error and "7,9 div
// 2,9" expects 3, these cases require the fractions to be dropped before div.
TEST_F(JsonLines, CasesGiveTheResultOrTheErrorClassAndMessageWithoutFullStop)
{
    const struct {
        std::string_view line;
        std::string_view expected;
    } cases[] = {
        {R"({"op":"+","x1":"0,1","x2":"0,2"})", "{\"result\":\"0,30\"}\n"},
        {R"({"op": "-", "x1": "1", "x2": "-3"})", "{\"result\":\"4,00\"}\n"},
        {R"({"x2":"8","x1":"1","op":"/"})", "{\"result\":\"0,13\"}\n"},
        {R"({"op":"*","x1":"1e20","x2":"1e10"})", "{\"result\":\"1,00000001504747E30\"}\n"},
        {R"({"op":"div","x1":"7,9","x2":"2,9"})", "{\"result\":\"3\"}\n"},
        {R"({"op":"mod","x1":"-7","x2":"2"})", "{\"result\":\"-1\"}\n"},
        {R"({"op":"/","x1":"1","x2":"0"})",
         "{\"error\":\"EZeroDivide\",\"message\":\"Gleitkommadivision durch Null\"}\n"},
        {R"({"op":"/","x1":"0","x2":"0"})",
         "{\"error\":\"EInvalidOp\",\"message\":\"Ungültige Gleitkommaoperation\"}\n"},
        {R"({"op":"*","x1":"1e20","x2":"1e20"})",
         "{\"error\":\"EOverflow\",\"message\":\"Gleitkommaüberlauf\"}\n"},
        {R"({"op":"div","x1":"5","x2":"0,9"})",
         "{\"error\":\"EDivByZero\",\"message\":\"Division durch Null\"}\n"},
        {R"({"op":"div","x1":"-2147483648","x2":"-1"})",
         "{\"error\":\"EIntOverflow\",\"message\":\"Integerüberlauf\"}\n"},
        {R"({"op":"+","x1":"1e39","x2":"abc"})",
         "{\"error\":\"EOverflow\",\"message\":\"Gleitkommaüberlauf\"}\n"},
        {R"({"op":"+","x1":"","x2":"1"})",
         "{\"error\":\"EConvertError\",\"message\":\"'' ist kein gültiger Gleitkommawert\"}\n"},
        // The rejected text is quoted as given; the answer escapes what JSON must escape.
        {R"({"op":"+","x1":"a\"b\\c","x2":"1"})",
         "{\"error\":\"EConvertError\",\"message\":\"'a\\\"b\\\\c' ist kein gültiger "
         "Gleitkommawert\"}\n"},
        {R"({"op":"+","x1":"\t1","x2":"1"})",
         "{\"error\":\"EConvertError\",\"message\":\"'\\t1' ist kein gültiger Gleitkommawert\"}\n"},
        {R"({"op":"+","x1":"\u00e4","x2":"1"})",
         "{\"error\":\"EConvertError\",\"message\":\"'ä' ist kein gültiger Gleitkommawert\"}\n"},
        // Extra keys, nested or not, are ignored, even when they contain our key names.
        {R"({"id":17,"op":"+","meta":{"x1":5,"op":[1]},"x1":"1","x2":"2","ok":true})",
         "{\"result\":\"3,00\"}\n"},
        {"{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}\r", "{\"result\":\"3,00\"}\n"},
        {"  {\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}  ", "{\"result\":\"3,00\"}\n"},
    };
    // The failure message names the offending line, because the loop hides which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(answer(c.line), c.expected) << "line: " << c.line;
}

TEST_F(JsonLines, LinesThatAreNoCaseGiveAnInputErrorSayingWhy)
{
    const struct {
        std::string_view line;
        // Only a prefix is checked, so parser details after it may change without breaking the
        // test.
        std::string_view message;  // the start of it
    } cases[] = {
        {"", "empty line"},
        {"\r", "empty line"},
        {"   ", "invalid JSON: "},
        {"op=+ x1=1 x2=2", "invalid JSON: "},
        {R"({"op":"+","x1":"1","x2":"2")", "invalid JSON: "},
        {R"({"op":"+","x1":"1","x2":"2"} {})", "invalid JSON: "},
        {R"({"op":"+","x1":"1","x2":"2"},)", "invalid JSON: "},
        {"{\"op\":\"+\",\"x1\":\"\xff\",\"x2\":\"2\"}", "invalid JSON: "},
        {"[\"+\",\"1\",\"2\"]", "not a JSON object but an array"},
        {"42", "not a JSON object but a number"},
        {"\"1 + 2\"", "not a JSON object but a string"},
        {"null", "not a JSON object but null"},
        {"5abc", "invalid JSON: expected the end of the line after the value, found 'a' at byte 2"},
        {"null x", "invalid JSON: expected the end of the line after the value, found 'x' at byte 6"},
        {"{}", "the object needs the strings \"op\", \"x1\" and \"x2\""},
        {R"({"op":"+","x1":"1"})", "the object needs the strings"},
        {R"({"op":"+","x1":1,"x2":"2"})", "\"x1\" is a number, not a string"},
        {R"({"op":"+","x1":"1","x2":null})", "\"x2\" is null, not a string"},
        {R"({"op":["+"],"x1":"1","x2":"2"})", "\"op\" is an array, not a string"},
        {R"({"op":"+","x1":{"v":"1"},"x2":"2"})", "\"x1\" is an object, not a string"},
        {R"({"op":"%","x1":"1","x2":"2"})", "unknown operation \"%\""},
        {R"({"op":"DIV","x1":"1","x2":"2"})", "unknown operation \"DIV\""},
    };
    for (const auto& c : cases) {
        const std::string out = answer(c.line);
        SCOPED_TRACE("line: " + std::string(c.line));
        // Each answer must be newline-terminated and contain no earlier line feed; otherwise one
        // input line would yield several answers.
        ASSERT_TRUE(out.ends_with('\n'));
        ASSERT_EQ(out.find('\n'), out.size() - 1) << "exactly one answer line";
        // Parsing the answer also proves that the evaluator's own output is valid JSON.
        const auto answerObject = nlohmann::json::parse(out);
        // "input" marks lines that are not a case at all, unlike calculation classes such as
        // EZeroDivide.
        EXPECT_EQ(answerObject.at("error"), "input");
        EXPECT_TRUE(answerObject.at("message").get<std::string>().starts_with(c.message))
            << answerObject.at("message");
    }
}

// A raw NUL byte is no JSON anywhere in a line; it must not end the line early either, so that
// a case is computed from what came before it.
TEST_F(JsonLines, ANulByteAnywhereInALineIsAnInputError)
{
    using namespace std::string_literals;
    // Built as std::string with the s suffix so the NUL stays inside; a plain literal would end at
    // the first NUL.
    const std::string lines[] = {
        "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}\0"s,
        "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}\0{\"op\":\"-\"}"s,
        "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"} \0 \r"s,
        "{\"op\":\"+\",\"x1\":\"1\",\0\"x2\":\"2\"}"s,
        "\0{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}"s,
        "\0"s,
    };
    // All lines go in as one buffer, so the evaluator itself must find the line feeds and must not
    // split lines at NUL.
    std::string input;
    for (const std::string& line : lines)
        input += line + "\n";
    std::string out;
    evaluator.feed(input, out);
    // finish is called so that anything still held back is answered before counting.
    evaluator.finish(out);
    std::size_t answers = 0;
    // Counts answer lines; each must be an input error for invalid JSON.
    for (std::size_t start = 0; start < out.size(); ++answers) {
        const auto end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(std::string_view(out).substr(start, end - start)
                        .starts_with("{\"error\":\"input\",\"message\":\"invalid JSON: "))
            << out.substr(start, end - start);
        // The word NUL must occur before this answer's line feed, that is, in this answer and not
        // a later one.
        EXPECT_LT(out.find("NUL", start), end);
        start = end + 1;
    }
    // One answer per input line shows that a NUL neither merged nor split lines.
    EXPECT_EQ(answers, std::size(lines));
}

TEST_F(JsonLines, AResultWithANonAsciiSeparatorByteStaysValidUtf8)
{
    // Separator byte 0xE4 on its own is not valid UTF-8, so "3" + 0xE4 + "00" cannot be written
    // out unchanged.
    JsonLinesEvaluator latin1{calc::NumberFormat{'\xe4'}};
    std::string out;
    latin1.evaluateLine(R"({"op":"+","x1":"1","x2":"2"})", out);
    // The lone byte cannot go out as it is; it is replaced by U+FFFD.
    EXPECT_EQ(out, "{\"result\":\"3\xef\xbf\xbd" "00\"}\n");
}

// A stream with every kind of line, and the answers in the same order.
constexpr std::string_view kStream =
    "{\"op\":\"+\",\"x1\":\"0,1\",\"x2\":\"0,2\"}\n"
    "\n"
    "{\"op\":\"/\",\"x1\":\"1\",\"x2\":\"0\"}\r\n"
    "kein JSON\n"
    "{\"op\":\"div\",\"x1\":\"7\",\"x2\":\"2\"}\r\n"
    "{\"op\":\"mod\",\"x1\":\"-7\",\"x2\":\"2\"}";  // the last line has no line break

// Prefixes only: the "kein JSON" line is checked just for being an input error, whatever its
// message says.
constexpr std::string_view kStreamAnswers[] = {
    "{\"result\":\"0,30\"}",
    "{\"error\":\"input\",\"message\":\"empty line\"}",
    "{\"error\":\"EZeroDivide\",\"message\":\"Gleitkommadivision durch Null\"}",
    "{\"error\":\"input\",",
    "{\"result\":\"3\"}",
    "{\"result\":\"-1\"}",
};

// Walks the output one line feed at a time. An ASSERT here leaves only this helper, and the final
// check catches surplus answers.
void expectStreamAnswers(const std::string& out)
{
    std::size_t start = 0;
    for (const std::string_view expected : kStreamAnswers) {
        const auto end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "missing answer " << expected << " in\n" << out;
        EXPECT_TRUE(std::string_view(out).substr(start, end - start).starts_with(expected))
            << out.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(start, out.size()) << "more answers than lines";
}

TEST_F(JsonLines, LinesSplitOverChunksAnywhereGiveTheSameAnswers)
{
    // A fixed seed makes the chunk boundaries the same on every run.
    std::mt19937 random(2024);
    // Chunks of 1 byte split every CR from its LF; the last size lets a chunk be the whole stream.
    for (std::size_t maxChunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, kStream.size()}) {
        SCOPED_TRACE("chunks of up to " + std::to_string(maxChunk) + " bytes");
        JsonLinesEvaluator streaming(kComma);
        std::string out;
        // A chunk may run past the end; substr clamps it, and at then passes the size and ends the
        // loop.
        for (std::size_t at = 0; at < kStream.size();) {
            const std::size_t size =
                std::uniform_int_distribution<std::size_t>(1, maxChunk)(random);
            streaming.feed(kStream.substr(at, size), out);
            at += size;
        }
        // Needed because kStream's last line has no line break and would otherwise go unanswered.
        streaming.finish(out);
        expectStreamAnswers(out);
    }
}

TEST_F(JsonLines, AnOverlongLineIsAnsweredAndSkippedAndTheNextOneStillCounts)
{
    std::string out;
    // Chunks of 1 MiB of '1' with no line break, so the line only grows.
    const std::string chunk(1 << 20, '1');
    // The loop stops only once fed exceeds the limit, so at least kMaxLineLength + 1 bytes have
    // been fed.
    for (std::size_t fed = 0; fed <= rechner::eval::kMaxLineLength; fed += chunk.size())
        evaluator.feed(chunk, out);
    // The error is due only when the line ends, not as soon as the limit is passed.
    EXPECT_TRUE(out.empty()) << "no answer before the line ends";
    evaluator.feed("\n{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}\n", out);
    // The overlong line gets a single error, and the case after it is answered normally.
    EXPECT_EQ(out, "{\"error\":\"input\",\"message\":\"line longer than " +
                       std::to_string(rechner::eval::kMaxLineLength) +
                       " bytes\"}\n{\"result\":\"3,00\"}\n");
}

// The limit is on the line itself: a CR before its line break is no part of it, wherever the
// chunks split the two, while a CR inside the line counts as a byte.
TEST_F(JsonLines, TheLineLimitLeavesOutTheCrOfACrLf)
{
    // Each case pads kCase with blanks to length bytes and ends it with end. A follow-up case then
    // shows whether the first line was answered or rejected as overlong.
    constexpr std::size_t kMax = rechner::eval::kMaxLineLength;
    const std::string kCase = R"({"op":"+","x1":"1","x2":"2"})";
    const std::string kResult = "{\"result\":\"3,00\"}\n";
    const std::string kOverlong =
        "{\"error\":\"input\",\"message\":\"line longer than " + std::to_string(kMax) + " bytes\"}\n";
    const struct {
        std::size_t length;       // of the line before its end, blanks after the case
        std::string_view end;
        bool lineFeedApart;       // the line feed in a chunk of its own
        bool answered;
    } cases[] = {
        {kMax, "\n", false, true},
        {kMax, "\r\n", false, true},
        {kMax, "\r\n", true, true},
        {kMax + 1, "\n", false, false},
        {kMax + 1, "\r\n", true, false},
        {kMax, "\r\r\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length - kMax) + " over, end of " + std::to_string(c.end.size())
                     + (c.lineFeedApart ? ", line feed apart" : ""));
        JsonLinesEvaluator fresh{kComma};
        // Blanks after the closing brace keep the JSON valid while the line reaches exactly length
        // bytes.
        std::string line = kCase + std::string(c.length - kCase.size(), ' ') + std::string(c.end);
        std::string out;
        // With the LF fed alone, the CR ends a chunk, before the evaluator can know whether a line
        // feed follows it.
        if (c.lineFeedApart) {
            line.pop_back();
            fresh.feed(line, out);
            fresh.feed("\n", out);
        } else {
            fresh.feed(line, out);
        }
        // Always followed by a plain case, so recovery after each line is checked too.
        fresh.feed(kCase + "\n", out);
        EXPECT_EQ(out, (c.answered ? kResult : kOverlong) + kResult);
    }
}

TEST_F(JsonLines, RunReadsAndWritesDescriptorsToTheEnd)
{
    std::FILE* input = std::tmpfile();
    std::FILE* output = std::tmpfile();
    ASSERT_TRUE(input && output);
    ASSERT_EQ(std::fwrite(kStream.data(), 1, kStream.size(), input), kStream.size());
    // Flush before rewind so the written bytes reach the file and the descriptor reads them from
    // the start.
    std::fflush(input);
    std::rewind(input);

    // runJsonLines works on the raw descriptors and returns true when it reached the end.
    EXPECT_TRUE(rechner::eval::runJsonLines(fileno(input), fileno(output), kComma));

    // The answers were written through the descriptor, so the stream is rewound to read them from
    // the file's start.
    std::rewind(output);
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, collecting the whole answer text for expectStreamAnswers.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
        out.append(buffer, n);
    expectStreamAnswers(out);
    std::fclose(input);
    std::fclose(output);
}

}  // namespace

// SPDX-License-Identifier: MIT
// Operand texts with NUL bytes, invalid UTF-8, characters beyond ASCII and megabytes of length,
// through both modes of the evaluator: rejected with the conversion error quoting them byte for
// byte. In JSON Lines a NUL arrives escaped as \u0000 and goes out the same way; a line with
// invalid UTF-8 is no JSON at all and gets an input error, itself valid UTF-8.
#include "cli/evaluator.h"
#include "cli/json_lines.h"

#include "calc/number_format.h"
#include "tests/small_stack.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;
using nlohmann::json;

std::string notAFloat(std::string_view text)
{
    return "'" + std::string(text) + "' ist kein gültiger Gleitkommawert";
}

// Texts a field can hold that are no number in any locale.
const std::string kStrangeTexts[] = {
    "1\0" "2"s,                 // NUL inside
    "\0"s,                      // NUL alone
    "1,5\0"s,                   // NUL after a valid number
    "\xc3\x28\xff",             // invalid UTF-8
    "1\xff",                    // a lone byte after a digit
    "\xa0" "1",                 // Latin-1 no-break space
    "\xd9\xa1",                 // ARABIC-INDIC DIGIT ONE
    "\xef\xbc\x91",             // FULLWIDTH DIGIT ONE
    "1\xe2\x80\xaf" "000",      // narrow no-break space as a grouping mark
    "\xef\xbb\xbf" "1",         // byte order mark
    "\xc3\xa4",                 // ä
    "\xf0\x9f\x98\x80",         // an emoji, four bytes
    "\xe2\x88\x92" "1",         // MINUS SIGN
};

class StrangeTexts : public ::testing::Test {
protected:
    static constexpr calc::NumberFormat kComma{','};
};

TEST_F(StrangeTexts, ArgumentModeQuotesThemUnchangedOnStandardError)
{
    for (const std::string& text : kStrangeTexts) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(json(text).dump(-1, ' ', true, json::error_handler_t::replace)
                         + (first ? " as x1" : " as x2"));
            const std::string_view x1 = first ? std::string_view(text) : "1";
            const std::string_view x2 = first ? "1" : std::string_view(text);
            const std::string_view args[] = {"--separator", ",", x1, "+", x2};
            std::ostringstream out;
            std::ostringstream err;
            EXPECT_EQ(rechner::eval::run(args, out, err, -1, -1), rechner::eval::kExitCalculationError);
            EXPECT_EQ(out.str(), "");
            EXPECT_TRUE(err.str() == notAFloat(text) + ".\n") << "standard error differs";
        }
    }
}

// Written as JSON, the texts that are valid UTF-8 reach the core unchanged, and the answer
// carries them back: one valid JSON line whose message decodes to the exact bytes.
TEST_F(StrangeTexts, JsonLinesQuotesThemUnchangedInTheMessage)
{
    rechner::eval::JsonLinesEvaluator evaluator(kComma);
    int checked = 0;
    for (const std::string& text : kStrangeTexts) {
        std::string line;
        try {
            line = json{{"op", "mod"}, {"x1", text}, {"x2", "1"}}.dump();
        } catch (const json::type_error&) {
            continue;  // invalid UTF-8 cannot be written as JSON; see the next test
        }
        SCOPED_TRACE(line);
        std::string out;
        evaluator.evaluateLine(line, out);
        ASSERT_TRUE(out.ends_with('\n'));
        ASSERT_EQ(out.find('\n'), out.size() - 1);
        const json answer = json::parse(out);
        EXPECT_EQ(answer.at("error"), "EConvertError");
        EXPECT_TRUE(answer.at("message").get<std::string>() == notAFloat(text));
        if (text.find('\0') != std::string::npos) {
            EXPECT_NE(out.find("\\u0000"), std::string::npos) << "NUL goes out escaped: " << out;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 10);
}

TEST_F(StrangeTexts, JsonLinesAnswersALineWithInvalidUtf8WithAnInputError)
{
    const std::string lines[] = {
        "{\"op\":\"+\",\"x1\":\"\xc3\x28\xff\",\"x2\":\"1\"}",
        "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"\xc0\xaf\"}",          // overlong "/"
        "{\"op\":\"+\",\"x1\":\"\xed\xa0\x80\",\"x2\":\"1\"}",      // an encoded surrogate
        "{\"op\":\"+\",\"x1\":\"\xe2\x82\",\"x2\":\"1\"}",          // cut off
        R"({"op":"+","x1":"\ud800","x2":"1"})",                     // lone surrogate, escaped
        "{\"op\":\"+\",\"x1\":\"1\0\",\"x2\":\"1\"}"s,              // a raw NUL is no JSON either
        "\xff{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"1\"}",
    };
    rechner::eval::JsonLinesEvaluator evaluator(kComma);
    for (const std::string& line : lines) {
        SCOPED_TRACE(json(line).dump(-1, ' ', true, json::error_handler_t::replace));
        std::string out;
        evaluator.evaluateLine(line, out);
        ASSERT_EQ(out.find('\n'), out.size() - 1) << "exactly one answer line";
        const json answer = json::parse(out);  // fails on invalid UTF-8 in the answer
        EXPECT_EQ(answer.at("error"), "input");
        EXPECT_TRUE(answer.at("message").get<std::string>().starts_with("invalid JSON: "))
            << answer.at("message");
    }
}

// A case of ten megabytes in each mode, on a small stack: answered, and a rejected text
// quoted whole.
TEST_F(StrangeTexts, TenMegabyteOperandsOnASmallStack)
{
    const std::string zeros(10u << 20, '0');
    const std::string rejected = zeros + "1x";
    std::string jsonAnswers;
    std::string argumentError;
    testing_support::runOnSmallStack([&] {
        rechner::eval::JsonLinesEvaluator evaluator(kComma);
        evaluator.feed("{\"op\":\"+\",\"x1\":\"" + zeros + "1,5\",\"x2\":\"1\"}\n", jsonAnswers);
        evaluator.feed("{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"" + rejected + "\"}\n", jsonAnswers);
        const std::string_view args[] = {"--separator", ",", rejected, "div", "1"};
        std::ostringstream out;
        std::ostringstream err;
        rechner::eval::run(args, out, err, -1, -1);
        argumentError = err.str();
    });
    const auto newline = jsonAnswers.find('\n');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(jsonAnswers.substr(0, newline + 1), "{\"result\":\"2,50\"}\n");
    const json second = json::parse(jsonAnswers.substr(newline + 1));
    EXPECT_TRUE(second.at("message").get<std::string>() == notAFloat(rejected));
    EXPECT_TRUE(argumentError == notAFloat(rejected) + ".\n");
}

}  // namespace

// SPDX-License-Identifier: MIT
// Writing the evaluator's answers as JSON strings: escapes, and bytes that are no UTF-8 replaced,
// exactly as the JSON library the evaluator used before wrote them.
#include "cli/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;
using rechner::eval::appendJsonString;

std::string asJson(std::string_view text)
{
    std::string out = "prefix";
    appendJsonString(out, text);
    EXPECT_TRUE(out.starts_with("prefix"));
    return out.substr(6);
}

TEST(JsonText, EscapesWhatJsonMustAndReplacesWhatIsNoUtf8)
{
    const struct {
        std::string text;
        std::string_view json;
    } cases[] = {
        {"", R"("")"},
        {"0,30", R"("0,30")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\0\x01\x1f"s, R"("\u0000\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"'\xc3\xa4' ist kein g\xc3\xbcltiger Gleitkommawert",
         "\"'\xc3\xa4' ist kein g\xc3\xbcltiger Gleitkommawert\""},
        {"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", "\"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\""},
        // One U+FFFD for each longest start of a sequence that could have been well formed.
        {"3\xe4" "00", "\"3\xef\xbf\xbd" "00\""},
        {"\xe2\x82", "\"\xef\xbf\xbd\""},
        {"\xf0\x9f\x98x", "\"\xef\xbf\xbdx\""},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xff\n", "\"\xef\xbf\xbd\\n\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asJson(c.text), c.json) << c.json;
}

// Random texts, most bytes drawn from those that need care, against the library's writer.
TEST(JsonText, WritesRandomBytesAsTheJsonLibraryDoes)
{
    const std::string bytes = "\0\x01\x08\x09\x0a\x0c\x0d\x1f \"\\/a0\x7f\x80\x8f\x90\x9f\xa0\xbf"
                              "\xc0\xc1\xc2\xc3\xdf\xe0\xe1\xec\xed\xee\xef\xf0\xf1\xf3\xf4\xf5\xff"s;
    std::mt19937 random(7);
    int differences = 0;
    for (int i = 0; i < 20'000; ++i) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 12)(random), ' ');
        for (char& c : text) {
            c = random() % 4 == 0 ? static_cast<char>(random())
                                  : bytes[random() % bytes.size()];
        }
        const std::string expected =
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (asJson(text) != expected && ++differences <= 5)
            ADD_FAILURE() << nlohmann::json(text).dump(-1, ' ', true,
                                                        nlohmann::json::error_handler_t::replace)
                          << "\n  ours: " << asJson(text) << "\n  library: " << expected;
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace

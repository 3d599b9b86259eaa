// SPDX-License-Identifier: MIT
// Operand texts of megabytes: read to the right value or rejected with the whole text quoted,
// on a stack of 256 KB, so nothing in reading recurses or allocates on the stack per character.
#include "calc/operations.h"
#include "calc/read/read_extended.h"
#include "exact_reference.h"
#include "separator_test_fixture.h"
#include "tests/small_stack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Ten megabytes take a while to build and scan; one separator is enough here.
class LongInput : public SeparatorTest {};
// The suite runs once, with ',' as its separator parameter, so every text below writes its decimal
// mark as a comma.
INSTANTIATE_TEST_SUITE_P(Comma, LongInput, ::testing::Values(','));

// 10 << 20 is 10,485,760 bytes.
constexpr std::size_t kTenMegabytes = 10u << 20;

std::string repeat(char c, std::size_t n = kTenMegabytes)
{
    return std::string(n, c);
}

std::string digits(std::size_t n = kTenMegabytes)
{
    std::string text(n, '0');
    // Cycling '1' to '9' leaves no zero anywhere, so none of the digits can be dropped as leading
    // or trailing zeros; for example, i = 9 wraps back to '1'.
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>('1' + i % 9);
    return text;
}

TEST_P(LongInput, TenMegabyteTextsReadOrFailWholeOnASmallStack)
{
    struct Case {
        const char* what;
        std::string text;
        std::optional<calc::Extended> value;  // empty: rejected
    };
    const std::string blanks = repeat(' ');
    // Ten megabytes of zeros after the separator put the final 1 far below the smallest extended
    // value, so those cases read as a signed zero. The 4000 zeros with e4990 leave exactly 1e989.
    const Case cases[] = {
        {"digits", digits(), std::nullopt},
        {"digits after the separator", "0," + digits(), std::nullopt},
        {"zeros before the separator", repeat('0') + "1,5", reference::extended("1.5")},
        {"zeros after the separator", "0," + repeat('0') + "1", reference::extended("0")},
        {"zeros after the separator, negative", "-0," + repeat('0') + "1", reference::extended("-0")},
        {"blanks around", blanks + "-2,5" + blanks, reference::extended("-2.5")},
        {"blanks and a letter", blanks + "1" + blanks + "x", std::nullopt},
        {"exponent after zeros", "0," + repeat('0') + "1e4999", reference::extended("0")},
        {"exponent after zeros, scaled back into range", repeat('0') + "," + repeat('0', 4000) + "1e4990",
         reference::extended("1e989")},
        {"negative exponent after digits", digits() + "e-4999", std::nullopt},
        {"exponent of ten megabytes", "1e" + repeat('0') + "5", reference::extended("1e5")},
        {"exponent digits beyond the cap", "1e" + repeat('5'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<calc::Extended> value;
        std::string message;
        // Both reading and the error path run inside the 256 KB stack, so recursion or
        // per-character stack use on either path would overflow it.
        testing_support::runOnSmallStack([&] {
            value = calc::readExtended(c.text, format());
            if (!value) {
                // The second operand "1" is valid, so any message can only come from this text.
                const calc::Outcome outcome = calc::sum(c.text, "1", format());
                message = outcome.ok() ? "" : outcome.message();
            }
        });
        if (c.value) {
            ASSERT_TRUE(value.has_value()) << "rejected";
            EXPECT_EQ(*value, *c.value);
        } else {
            ASSERT_FALSE(value.has_value()) << "read as " << testing::PrintToString(*value);
            // The comparison goes through EXPECT_TRUE rather than EXPECT_EQ because a failure
            // would otherwise print both ten-megabyte strings; only the message size is shown.
            EXPECT_TRUE(message == "'" + c.text + "' ist kein gültiger Gleitkommawert")
                << "the message does not quote the text unchanged; it has " << message.size()
                << " bytes";
        }
    }
}

TEST_P(LongInput, TenMegabyteOperandsInAnOperation)
{
    std::string sumText;
    std::string quotientText;
    testing_support::runOnSmallStack([&] {
        // 1.5 + 2 is shown as "3,50". In the quotient, 7.9 / -2 = -3.95 gives "-3", so the whole
        // quotient drops its fraction toward zero. The blanks around each operand are skipped.
        sumText = calc::calculate(calc::Operation::Sum, repeat('0') + "1,5", repeat(' ') + "2",
                                  format()).text();
        quotientText = calc::calculate(calc::Operation::IntQuotient, repeat('0') + "7,9",
                                       repeat(' ') + "-2" + repeat(' '), format()).text();
    });
    EXPECT_EQ(sumText, "3,50");
    EXPECT_EQ(quotientText, "-3");
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "calc/read/read_extended.h"

#include "calc/operations.h"
#include "calc/read/decimal_text.h"
#include "calc/read/decimal_to_extended.h"
#include "exact_reference.h"
#include "long_double_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;
using calc::Extended;
using reference::extended;

constexpr calc::NumberFormat kComma{','};
constexpr calc::NumberFormat kPoint{'.'};

std::optional<Extended> tryRead(const std::string& text, calc::NumberFormat format = kComma)
{
    return calc::readExtended(text, format);
}

// Same value, same sign, same bits: 0 and -0 differ here.
void expectReads(const std::string& text, const Extended& expected, calc::NumberFormat format = kComma)
{
    const std::optional<Extended> value = tryRead(text, format);
    ASSERT_TRUE(value.has_value()) << "rejected: \"" << text.substr(0, 80) << "\"";
    EXPECT_EQ(*value, expected) << "\"" << text.substr(0, 80) << "\"";
}

void expectRejects(const std::string& text, calc::NumberFormat format = kComma)
{
    EXPECT_FALSE(tryRead(text, format).has_value()) << "accepted: \"" << text.substr(0, 80) << "\"";
}

// The value a text with "," as separator stands for, correctly rounded by a reader that is not
// the core's: glibc's strtold where it reads the extended format, the exact reference elsewhere.
std::optional<Extended> independentValue(std::string text)
{
#if RECHNER_LONG_DOUBLE_ORACLE
    return oracle::strtoldValue(text);
#else
    std::replace(text.begin(), text.end(), ',', '.');
    return reference::nearestExtended(text);
#endif
}

struct ReadCase {
    std::string text;
    Extended expected;
};

// The expected values are the exact reference's nearest extended values to the decimals
// written beside them.
TEST(ReadExtendedTest, ReadsTheGrammar)
{
    const ReadCase cases[] = {
        {"12", extended("12")},
        {"  -3,25 ", extended("-3.25")},
        {"+,5", extended("0.5")},
        {"7,", extended("7")},
        {",", extended("0")},
        {"-,", extended("-0")},
        {"-0", extended("-0")},
        {"-0,000e7", extended("-0")},
        {"+0", extended("0")},
        {"1,5E-2", extended("0.015")},
        {"1e", extended("1")},
        {"1e+", extended("1")},
        {"1E-", extended("1")},
        {",5e1", extended("5")},
        {"007,50", extended("7.5")},
        {"0,1", extended("0.1")},
        {"-0,3", extended("-0.3")},
        {"123456789,123456789", extended("123456789.123456789")},
        {"1,000000000000000000000000000000", extended("1")},
        {"   42   ", extended("42")},
        {"18446744073709551615", extended("18446744073709551615")},  // 2^64 - 1, 20 digits, exact
        {"12e30", extended("12e30")},
        {"3e38", extended("3e38")},
        {"1e39", extended("1e39")},
        {"1e-50", extended("1e-50")},
        {"9007199254740993", extended("9007199254740993")},
        {"0,30000001192092896", extended("0.30000001192092896")},
        {"2,718281828459045235360287471352662497757", extended("2.718281828459045235360287471352662497757")},
        {"4,9406564584124654e-324", extended("4.9406564584124654e-324")},
        {"1e4932", extended("1e4932")},
        {"-1e4932", extended("-1e4932")},
        {"1,18973149535723176502e4932", calc::kLargestExtended},
        {"3,36210314311209350626e-4932", calc::kSmallestNormal},
        // Subnormals: the format's own gradual underflow, then zero.
        {"1e-4940", extended("1e-4940")},
        {"1,9e-4951", extended("1.9e-4951")},
        {"3,6451995318824746025e-4951", calc::kSmallestSubnormal},
        {"1,8e-4951", extended("0")},  // below half the smallest subnormal
        {"-1,8e-4951", extended("-0")},
        {"1e-4999", extended("0")},
        {"0e4999", extended("0")},
    };
    for (const ReadCase& c : cases)
        expectReads(c.text, c.expected);
}

// The reference itself, on values whose bits are known.
TEST(ReadExtendedTest, TheReferenceKnowsTheFormat)
{
    EXPECT_EQ(extended("1"), (Extended{false, -63, calc::kTopBit}));
    EXPECT_EQ(extended("-0.5"), (Extended{true, -64, calc::kTopBit}));
    EXPECT_EQ(extended("18446744073709551615"), (Extended{false, 0, ~std::uint64_t{0}}));
    EXPECT_EQ(extended("0.1"), (Extended{false, -67, 0xCCCCCCCCCCCCCCCDULL}));
    EXPECT_EQ(extended("1.18973149535723176502e4932"), calc::kLargestExtended);
    EXPECT_EQ(extended("3.6451995318824746025e-4951"), calc::kSmallestSubnormal);
    EXPECT_FALSE(reference::nearestExtended("1.2e4932").has_value());
}

// Halfway between two neighbours, the one with the even significand wins.
TEST(ReadExtendedTest, RoundsTiesToEven)
{
    const Extended one{false, -63, calc::kTopBit};
    const Extended oneAndAnUlp{false, -63, calc::kTopBit | 1};
    const ReadCase cases[] = {
        {"18446744073709551617", extended("18446744073709551616")},         // 2^64 + 1: down to 2^64
        {"18446744073709551619", extended("18446744073709551620")},         // 2^64 + 3: up to 2^64 + 4
        {"18446744073709551617,000000000000000001", extended("18446744073709551618")},  // just above the tie
        {"1,0000000000000000000542101086242752217003726400434970855712890625", one},
        {"1,0000000000000000000542101086242752217003726400434970855712890626", oneAndAnUlp},
        {"1,0000000000000000000542101086242752217003726400434970855712890624", one},
    };
    for (const ReadCase& c : cases)
        expectReads(c.text, c.expected);
}

TEST(ReadExtendedTest, RejectsWhatDoesNotMatch)
{
    const std::string texts[] = {
        "", "   ", "+", "-", "e5", "1 e5", "1e 5", "- 5", "+-1", "--1", "1,2,3",
        "3.5", "1.000", "1 000", "abc", "12a", "1e5e5", "0x10", "\t1", "1\t", "1e+-5",
        "inf", "nan", "INF", "1e5 5", "١", "1,5\n", "\xa0" "1", "1\xa0",
    };
    for (const std::string& text : texts)
        expectRejects(text);
    expectRejects("1\0"s);
    expectRejects("\0"s "1");
}

TEST(ReadExtendedTest, CapsTheExponentAt500)
{
    const ReadCase read[] = {
        {"1e0000000005", extended("1e5")},
        {"1e00000000000000000000000000000000000000000000001", extended("10")},
        {"1e499", extended("1e499")},
        {"1e500", extended("1e500")},
        {"1e-500", extended("1e-500")},
        {"1e-4999", extended("0")},
        {"0e4999", extended("0")},
        {"0,0001e4936", extended("1e4932")},
        {"100000e4927", extended("1e4932")},
    };
    for (const ReadCase& c : read)
        expectReads(c.text, c.expected);
    // A digit left over after the cap, or a value beyond the range.
    for (const std::string text : {"1e5000", "1e-5000", "0e5000", "1e50000", "1e4999", "1,2e4932",
                                   "1e4933", "0,1e4934"})
        expectRejects(text);
}

// The reading of the digits as one integer, before any scaling, must stay in range too.
TEST(ReadExtendedTest, RejectsAMantissaIntegerBeyondTheRange)
{
    const std::string zeros4932(4932, '0');
    const std::string zeros5000(5000, '0');
    expectReads("1" + zeros4932 + "e-4932", extended("1"));  // 10^4932 fits
    expectRejects("1" + zeros4932 + "0e-4933");              // 10^4933 does not
    expectRejects("1" + zeros5000 + "e-4999");
    expectRejects("1," + zeros5000);
    expectReads("0," + zeros5000 + "1", extended("0"));  // leading zeros count for nothing
    expectReads(zeros5000 + "1" + "e-1", extended("0.1"));
}

// 2^16384 - 2^16319 = (2^65 - 1) * 2^16319 is the midpoint between the largest value and
// 2^16384, where rounding turns into overflow.
std::string overflowBorder()
{
    return reference::exactDecimal(reference::Big(~std::uint64_t{0}).multiply(2).add(1), 16319);
}

TEST(ReadExtendedTest, OverflowsExactlyAtTheRoundingBorder)
{
    const std::string border = overflowBorder();
    ASSERT_EQ(border.size(), 4933u);
    std::string below = border;
    below.back() = static_cast<char>(below.back() - 1);  // a power of two never ends in 0

    expectRejects(border);  // the tie goes to the even neighbour, 2^16384
    expectReads(below, calc::kLargestExtended);
    expectReads(below + "e-10", *independentValue(below + "e-10"));
    expectRejects(border + "e-10");  // its value fits, its digits as an integer do not
    expectRejects(below + "0e-1");   // 4934 digits
    expectReads("-" + below, calc::negated(calc::kLargestExtended));
    // 25 digits of the border, cut off and rounded up: just below and just above it.
    const std::string prefix = border.substr(0, 25);
    std::string prefixUp = prefix;
    for (auto it = prefixUp.rbegin(); it != prefixUp.rend() && ++*it > '9'; ++it)
        *it = '0';
    expectReads("0," + prefix + "e4933", calc::kLargestExtended);
    expectRejects("0," + prefixUp + "e4933");
}

struct MessageCase {
    std::string text;
    std::string message;
};

TEST(ReadExtendedTest, QuotesTheWholeTextByteForByte)
{
    const MessageCase cases[] = {
        {"", "'' ist kein gültiger Gleitkommawert"},
        {"3.5", "'3.5' ist kein gültiger Gleitkommawert"},
        {"  1 e5  ", "'  1 e5  ' ist kein gültiger Gleitkommawert"},
        {"1e4999", "'1e4999' ist kein gültiger Gleitkommawert"},
        {"1\0" "2"s, "'1\0" "2' ist kein gültiger Gleitkommawert"s},
        {"\xc3\x28\xff", "'\xc3\x28\xff' ist kein gültiger Gleitkommawert"},
    };
    for (const MessageCase& c : cases) {
        const calc::Outcome outcome = calc::sum(c.text, "1", kComma);
        ASSERT_FALSE(outcome.ok()) << "accepted: " << c.text;
        EXPECT_EQ(outcome.message(), c.message);
        EXPECT_EQ(outcome.className(), "EConvertError");
    }
}

TEST(ReadExtendedTest, FollowsTheSeparatorSetting)
{
    const ReadCase cases[] = {
        {"3.5", extended("3.5")}, {"-.", extended("-0")}, {"1.000", extended("1")},
        {" +.25e1 ", extended("2.5")}, {"0.1", extended("0.1")},
    };
    for (const ReadCase& c : cases)
        expectReads(c.text, c.expected, kPoint);
    for (const std::string text : {"3,5", "1,000", "1.2.3", ","})
        expectRejects(text, kPoint);
}

// Short plain texts (sign, at most 19 digits from the first nonzero one, separator, an exponent
// of at most three digits, at most 24 characters) are read by a way of their own; everything
// else by the general one. The cases sit on both sides of each of those limits.
TEST(ReadExtendedTest, ReadsShortTextsRightAtTheirLimits)
{
    const ReadCase cases[] = {
        // 19 digits, then 20 (wrapping a 64-bit word), also with zeros in front and behind.
        {"9999999999999999999", extended("9999999999999999999")},
        {"18446744073709551615", extended("18446744073709551615")},
        {"18446744073709551616", extended("18446744073709551616")},
        {"1844674407370955161,5", extended("1844674407370955161.5")},
        {"1000000000000000000", extended("1000000000000000000")},
        {"10000000000000000000", extended("10000000000000000000")},
        {"-00000,1234567890123456789", extended("-0.1234567890123456789")},
        {"0,00001234567890123456789", extended("0.00001234567890123456789")},
        {"0,000012345678901234567891", extended("0.000012345678901234567891")},
        {"1234567890123456789e-999", extended("1234567890123456789e-999")},
        {"12345678901234567890e-99", extended("12345678901234567890e-99")},
        // Ties in 65 bits: 10 × an odd word lies halfway; to the even neighbour, down and up.
        {"3689348814741910325e1", extended("36893488147419103250")},
        {"3689348814741910327e1", extended("36893488147419103270")},
        {"0,1", extended("0.1")},
        {"9,999999999999999999", extended("9.999999999999999999")},
        // Exponents of three digits, then four.
        {"1e999", extended("1e999")},
        {"-1E-999", extended("-1e-999")},
        {"9999999999999999999e999", extended("9999999999999999999e999")},
        {"1e0999", extended("1e999")},
        {"1e-0999", extended("1e-999")},
        {"1e1000", extended("1e1000")},
        {"1e+", extended("1")},
        {"5,e-", extended("5")},
        // Zeros keep their sign, whatever the exponent.
        {"-0", extended("-0")},
        {"-0,000e999", extended("-0")},
        {"0e-999", extended("0")},
        {"+,0", extended("0")},
        {",e1", extended("0")},
        {"-,", extended("-0")},
        // Blanks and texts too long for the short way.
        {" 0,1", extended("0.1")},
        {"0,1 ", extended("0.1")},
        {"0,10000000000000000000000", extended("0.1")},
        {"1,5000000000000000000000e1", extended("15")},
    };
    for (const ReadCase& c : cases)
        expectReads(c.text, c.expected);
    const std::string rejected[] = {"", "-", "+", "e5", "--1", "+-1", "1-", "1,2,3", "1e5x", "1e+-5", "1e10000",
                                    "1x", "1,5e1,", "1\0"s, "1e5 x", "0x10"};
    for (const std::string& text : rejected)
        expectRejects(text);
}

// The short way and the general one (the scan, then the rounding) on the same texts of every
// shape and length around the short way's limits: the same verdict and the same bits.
TEST(ReadExtendedTest, ShortTextsReadAsByTheGeneralWay)
{
    std::mt19937_64 rng(24);
    const std::string alphabet = "0000123456789999,,..eE+- ";
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 28)(rng);
        for (int k = 0; k < length; ++k)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        for (const calc::NumberFormat format : {kComma, kPoint}) {
            std::optional<Extended> general;
            if (const std::optional<calc::DecimalText> number = calc::scanDecimalText(text, format.decimalSeparator))
                general = calc::decimalToExtended(*number);
            ASSERT_EQ(tryRead(text, format), general) << "\"" << text << "\" with '" << format.decimalSeparator << "'";
        }
    }
}

TEST(ReadExtendedTest, LongTextsGiveCorrectResults)
{
    const std::size_t n = 1 << 20;
    const std::string blanks(n, ' ');
    const std::string zeros(n, '0');
    expectReads(blanks + "-1,5" + blanks, extended("-1.5"));
    expectReads(zeros + "1,25", extended("1.25"));
    expectReads(zeros + "," + zeros, extended("0"));
    expectReads("0," + zeros + "1", extended("0"));
    expectReads("0," + zeros + "1e4999", extended("0"));
    expectRejects("1" + std::string(n, '5') + "e-1048576");  // 1,55…: the integer is too big
    expectRejects(std::string(n, '9'));
    expectRejects("1," + zeros);
    expectRejects(zeros + "1" + blanks + "x");
    expectRejects(std::string(n, '1') + "e-4999");
}

std::string randomText(std::mt19937_64& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int count = pick(1, 40);
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + pick(i == 0 ? 1 : 0, 9));
    if (pick(0, 3) == 0)  // runs of zeros and nines sit next to powers of ten
        std::fill(digits.begin() + pick(1, count), digits.end(), pick(0, 1) ? '0' : '9');
    const int point = pick(0, count);
    std::string text = (pick(0, 1) ? "-" : "") + digits.substr(0, point) + "," + digits.substr(point);
    int exponent = 0;
    switch (pick(0, 4)) {
    case 0: exponent = pick(-60, 60); break;
    case 1: exponent = pick(-400, 400); break;
    case 2: exponent = pick(-4990, -4900); break;  // subnormals and zero
    case 3: exponent = pick(4880, 4935); break;    // the top of the range
    default: exponent = pick(-4999, 4999); break;
    }
    return text + "e" + std::to_string(exponent);
}

TEST(ReadExtendedTest, AgreesWithAnIndependentReaderOnRandomTexts)
{
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < randomCases(5000, 300); ++i) {
        const std::string text = randomText(rng);
        const std::optional<Extended> expected = independentValue(text);
        const std::optional<Extended> value = tryRead(text);
        ASSERT_EQ(value.has_value(), expected.has_value()) << text;
        if (expected) {
            ASSERT_EQ(*value, *expected) << text;
        }
    }
}

// The midpoint between significand * 2^exponent and the next value up, exactly.
std::string exactMidpoint(std::uint64_t significand, int exponent)
{
    return reference::exactDecimal(reference::Big(significand).multiply(2).add(1), exponent - 1);
}

Extended nextUp(Extended value)
{
    if (++value.significand == 0) {
        value.significand = calc::kTopBit;
        ++value.exponent;
    }
    return value;
}

TEST(ReadExtendedTest, RandomTiesGoToTheEvenNeighbour)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < randomCases(300, 60); ++i) {
        const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
        const int exponent = std::uniform_int_distribution<int>(-260, 200)(rng);
        const Extended low{false, exponent, significand};
        const Extended high = nextUp(low);
        const std::string tie = exactMidpoint(significand, exponent);
        expectReads(tie, significand % 2 == 0 ? low : high);
        // Nudged by one in a digit far beyond the tie, to either side.
        const std::string mantissa = tie.substr(0, tie.find('e'));
        const std::string suffix = tie.find('e') == std::string::npos ? "" : tie.substr(tie.find('e'));
        const std::string above = mantissa + ",0000000001" + suffix;
        expectReads(above, high);
        ASSERT_EQ(independentValue(above), high) << above;
    }
}

// A tie cut to 30 to 38 digits lies a few hundred units of 2^-128 (relative) from it: close
// enough that an error in the wide arithmetic or in its margin would show.
TEST(ReadExtendedTest, NearTiesAgreeWithAnIndependentReader)
{
    std::mt19937_64 rng(11);
    for (int i = 0; i < randomCases(1000, 100); ++i) {
        const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
        // Now and then one from the far ends of the range, subnormals included.
        const bool far = i % 10 == 0;
        const int exponent = std::uniform_int_distribution<int>(far ? -16445 : -400,
                                                                far ? 16320 : 300)(rng);
        const std::string tie = exactMidpoint(significand, exponent);
        const std::size_t e = tie.find('e');
        const std::string digits = tie.substr(0, e);
        const long scale = e == std::string::npos ? 0 : std::stol(tie.substr(e + 1));
        for (std::size_t count : {30u, 34u, 36u, 37u, 38u}) {
            if (digits.size() <= count)
                continue;
            std::string cut = digits.substr(0, count);
            const std::string suffix = "e" + std::to_string(scale + static_cast<long>(digits.size() - count));
            for (int bump = 0; bump < 2; ++bump) {
                const std::string text = cut + suffix;
                const std::optional<Extended> expected = independentValue(text);
                ASSERT_TRUE(expected.has_value()) << text;
                expectReads(text, *expected);
                if (cut.back() == '9')
                    break;
                ++cut.back();
            }
        }
    }
}

#if RECHNER_LONG_DOUBLE_ORACLE
// The two independent readers agree with each other, so neither test above leans on one alone.
TEST(ReadExtendedTest, TheReferenceAgreesWithStrtold)
{
    std::mt19937_64 rng(5);
    for (int i = 0; i < 300; ++i) {
        std::string text = randomText(rng);
        const std::optional<Extended> fromStrtold = oracle::strtoldValue(text);
        std::replace(text.begin(), text.end(), ',', '.');
        ASSERT_EQ(reference::nearestExtended(text), fromStrtold) << text;
    }
}
#endif

}  // namespace

#include "calc/conversion.h"
#include "calc/operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr calc::NumberFormat kComma{','};
constexpr calc::NumberFormat kPoint{'.'};

// Same value, same sign, same bits: 0 and -0 differ here.
bool sameExtended(long double a, long double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

std::optional<long double> tryRead(const std::string& text, calc::NumberFormat format = kComma)
{
    return calc::readExtended(text, format);
}

void expectReads(const std::string& text, long double expected, calc::NumberFormat format = kComma)
{
    const std::optional<long double> value = tryRead(text, format);
    ASSERT_TRUE(value.has_value()) << "rejected: \"" << text.substr(0, 80) << "\"";
    EXPECT_TRUE(sameExtended(*value, expected))
        << "\"" << text.substr(0, 80) << "\" read as " << *value << ", expected " << expected;
}

void expectRejects(const std::string& text, calc::NumberFormat format = kComma)
{
    EXPECT_FALSE(tryRead(text, format).has_value()) << "accepted: \"" << text.substr(0, 80) << "\"";
}

struct ReadCase {
    std::string text;
    long double expected;
};

// The literals are rounded by the compiler, an independent correctly rounded reference.
TEST(ReadExtendedTest, ReadsTheGrammar)
{
    const ReadCase cases[] = {
        {"12", 12.0L},
        {"  -3,25 ", -3.25L},
        {"+,5", 0.5L},
        {"7,", 7.0L},
        {",", 0.0L},
        {"-,", -0.0L},
        {"-0", -0.0L},
        {"-0,000e7", -0.0L},
        {"+0", 0.0L},
        {"1,5E-2", 0.015L},
        {"1e", 1.0L},
        {"1e+", 1.0L},
        {"1E-", 1.0L},
        {",5e1", 5.0L},
        {"007,50", 7.5L},
        {"0,1", 0.1L},
        {"-0,3", -0.3L},
        {"123456789,123456789", 123456789.123456789L},
        {"1,000000000000000000000000000000", 1.0L},
        {"   42   ", 42.0L},
        {"18446744073709551615", 18446744073709551615.0L},  // 2^64 - 1, 20 digits, exact
        {"12e30", 12e30L},
        {"3e38", 3e38L},
        {"1e39", 1e39L},
        {"1e-50", 1e-50L},
        {"9007199254740993", 9007199254740993.0L},
        {"0,30000001192092896", 0.30000001192092896L},
        {"2,718281828459045235360287471352662497757", 2.718281828459045235360287471352662497757L},
        {"4,9406564584124654e-324", 4.9406564584124654e-324L},
        {"1e4932", 1e4932L},
        {"-1e4932", -1e4932L},
        {"1,18973149535723176502e4932", LDBL_MAX},
        {"3,36210314311209350626e-4932", LDBL_MIN},
        // Subnormals: the format's own gradual underflow, then zero.
        {"1e-4940", 1e-4940L},
        {"1,9e-4951", 1.9e-4951L},
        {"3,6451995318824746025e-4951", LDBL_TRUE_MIN},
        {"1,8e-4951", 0.0L},   // below half the smallest subnormal
        {"-1,8e-4951", -0.0L},
        {"1e-4999", 0.0L},
        {"0e4999", 0.0L},
    };
    for (const ReadCase& c : cases)
        expectReads(c.text, c.expected);
}

// Halfway between two neighbours, the one with the even significand wins.
TEST(ReadExtendedTest, RoundsTiesToEven)
{
    const ReadCase cases[] = {
        {"18446744073709551617", 0x1p64L},                       // 2^64 + 1: down to 2^64
        {"18446744073709551619", 0x1p64L + 4},                   // 2^64 + 3: up to 2^64 + 4
        {"18446744073709551617,000000000000000001", 0x1p64L + 2},  // just above the tie
        {"1,0000000000000000000542101086242752217003726400434970855712890625", 1.0L},
        {"1,0000000000000000000542101086242752217003726400434970855712890626", 1.0L + 0x1p-63L},
        {"1,0000000000000000000542101086242752217003726400434970855712890624", 1.0L},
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
        {"1e0000000005", 1e5L},
        {"1e00000000000000000000000000000000000000000000001", 10.0L},
        {"1e499", 1e499L},
        {"1e500", 1e500L},
        {"1e-500", 1e-500L},
        {"1e-4999", 0.0L},
        {"0e4999", 0.0L},
        {"0,0001e4936", 1e4932L},
        {"100000e4927", 1e4932L},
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
    expectReads("1" + zeros4932 + "e-4932", 1.0L);      // 10^4932 fits
    expectRejects("1" + zeros4932 + "0e-4933");         // 10^4933 does not
    expectRejects("1" + zeros5000 + "e-4999");
    expectRejects("1," + zeros5000);
    expectReads("0," + zeros5000 + "1", 0.0L);            // leading zeros count for nothing
    expectReads(zeros5000 + "1" + "e-1", 0.1L);
}

// Independent oracle: glibc's strtold in the "C" locale rounds correctly too.
class StrtoldOracle {
public:
    StrtoldOracle() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {}
    ~StrtoldOracle() { freelocale(c_); }
    StrtoldOracle(const StrtoldOracle&) = delete;
    StrtoldOracle& operator=(const StrtoldOracle&) = delete;

    // The value of a text with "," as separator; empty when it overflows.
    std::optional<long double> operator()(std::string text) const
    {
        std::replace(text.begin(), text.end(), ',', '.');
        char* end = nullptr;
        const long double value = strtold_l(text.c_str(), &end, c_);
        if (std::isinf(value))
            return std::nullopt;
        return value;
    }

private:
    locale_t c_;
};

// start * 2^twos written exactly in decimal, by schoolbook arithmetic on base-10^9 limbs: the
// digits of start * 5^-twos followed by "e" and twos when twos is negative.
std::string exactDecimal(unsigned __int128 start, int twos)
{
    std::vector<std::uint64_t> limbs;  // least significant first
    for (; start != 0; start /= 1000000000)
        limbs.push_back(static_cast<std::uint64_t>(start % 1000000000));
    for (int rest = std::abs(twos); rest > 0;) {
        const int step = std::min(rest, twos >= 0 ? 29 : 13);
        std::uint64_t factor = 1;
        for (int k = 0; k < step; ++k)
            factor *= twos >= 0 ? 2 : 5;
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            limb = limb * factor + carry;
            carry = limb / 1000000000;
            limb %= 1000000000;
        }
        for (; carry != 0; carry /= 1000000000)
            limbs.push_back(carry % 1000000000);
        rest -= step;
    }
    std::string text = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        const std::string part = std::to_string(*it);
        text += std::string(9 - part.size(), '0') + part;
    }
    return twos >= 0 ? text : text + "e" + std::to_string(twos);
}

// 2^16384 - 2^16319 = (2^65 - 1) * 2^16319 is the midpoint between the largest value and
// 2^16384, where rounding turns into overflow.
std::string overflowBorder()
{
    return exactDecimal((static_cast<unsigned __int128>(1) << 65) - 1, 16319);
}

TEST(ReadExtendedTest, OverflowsExactlyAtTheRoundingBorder)
{
    const std::string border = overflowBorder();
    ASSERT_EQ(border.size(), 4933u);
    std::string below = border;
    below.back() = static_cast<char>(below.back() - 1);  // a power of two never ends in 0

    expectRejects(border);              // the tie goes to the even neighbour, 2^16384
    expectReads(below, LDBL_MAX);
    expectReads(below + "e-10", *StrtoldOracle()(below + "e-10"));
    expectRejects(border + "e-10");     // its value fits, its digits as an integer do not
    expectRejects(below + "0e-1");      // 4934 digits
    expectReads("-" + below, -LDBL_MAX);
    // 25 digits of the border, cut off and rounded up: just below and just above it.
    const std::string prefix = border.substr(0, 25);
    std::string prefixUp = prefix;
    for (auto it = prefixUp.rbegin(); it != prefixUp.rend() && ++*it > '9'; ++it)
        *it = '0';
    expectReads("0," + prefix + "e4933", LDBL_MAX);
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
        {"3.5", 3.5L}, {"-.", -0.0L}, {"1.000", 1.0L}, {" +.25e1 ", 2.5L}, {"0.1", 0.1L},
    };
    for (const ReadCase& c : cases)
        expectReads(c.text, c.expected, kPoint);
    for (const std::string text : {"3,5", "1,000", "1.2.3", ","})
        expectRejects(text, kPoint);
}

TEST(ReadExtendedTest, LongTextsGiveCorrectResults)
{
    const std::size_t n = 1 << 20;
    const std::string blanks(n, ' ');
    const std::string zeros(n, '0');
    expectReads(blanks + "-1,5" + blanks, -1.5L);
    expectReads(zeros + "1,25", 1.25L);
    expectReads(zeros + "," + zeros, 0.0L);
    expectReads("0," + zeros + "1", 0.0L);
    expectReads("0," + zeros + "1e4999", 0.0L);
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

TEST(ReadExtendedTest, AgreesWithStrtoldOnRandomTexts)
{
    const StrtoldOracle oracle;
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 5000; ++i) {
        const std::string text = randomText(rng);
        const std::optional<long double> expected = oracle(text);
        const std::optional<long double> value = tryRead(text);
        ASSERT_EQ(value.has_value(), expected.has_value()) << text;
        if (expected) {
            ASSERT_TRUE(sameExtended(*value, *expected))
                << text << " read as " << *value << ", expected " << *expected;
        }
    }
}

// The midpoint between significand * 2^exponent and the next value up, exactly.
std::string exactMidpoint(std::uint64_t significand, int exponent)
{
    return exactDecimal(static_cast<unsigned __int128>(significand) * 2 + 1, exponent - 1);
}

TEST(ReadExtendedTest, RandomTiesGoToTheEvenNeighbour)
{
    const StrtoldOracle oracle;
    std::mt19937_64 rng(7);
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
        const int exponent = std::uniform_int_distribution<int>(-260, 200)(rng);
        const long double low = std::ldexp(static_cast<long double>(significand), exponent);
        const long double high = std::nextafter(low, INFINITY);
        const std::string tie = exactMidpoint(significand, exponent);
        expectReads(tie, significand % 2 == 0 ? low : high);
        // Nudged by one in a digit far beyond the tie, to either side.
        const std::string mantissa = tie.substr(0, tie.find('e'));
        const std::string suffix = tie.find('e') == std::string::npos ? "" : tie.substr(tie.find('e'));
        const std::string above = mantissa + ",0000000001" + suffix;
        expectReads(above, high);
        ASSERT_EQ(oracle(above), high) << above;
    }
}

// A tie cut to 30 to 38 digits lies a few hundred units of 2^-128 (relative) from it: close
// enough that an error in the wide arithmetic or in its margin would show.
TEST(ReadExtendedTest, NearTiesAgreeWithStrtold)
{
    const StrtoldOracle oracle;
    std::mt19937_64 rng(11);
    for (int i = 0; i < 1000; ++i) {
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
                const std::optional<long double> expected = oracle(text);
                ASSERT_TRUE(expected.has_value()) << text;
                expectReads(text, *expected);
                if (cut.back() == '9')
                    break;
                ++cut.back();
            }
        }
    }
}

}  // namespace

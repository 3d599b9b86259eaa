// The 18-digit stage against glibc's printf, an independent correctly rounded formatter.
#include "calc/extended_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

namespace {

// printf under the "C" locale, whatever the process's locale is.
class CLocale {
public:
    CLocale() : locale_(newlocale(LC_ALL_MASK, "C", nullptr)), previous_(uselocale(locale_)) {}
    ~CLocale()
    {
        uselocale(previous_);
        freelocale(locale_);
    }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_;
};

// "0.d1…d18 × 10^E" as "-d1…d18eE" (sign only when negative), from printf's "%.17Le".
std::string fromPrintf(long double value)
{
    CLocale c;
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", value);
    // text is [-]d.ddddddddddddddddde±x…
    const char* p = text;
    std::string result;
    if (*p == '-')
        result += *p++;
    result += *p++;
    ++p;  // the point
    while (*p != 'e')
        result += *p++;
    const int exponent = std::atoi(p + 1) + 1;
    return result + "e" + std::to_string(exponent);
}

std::string fromStage(long double value)
{
    const calc::SignificantDigits sd = calc::significantDigits(value);
    std::string result;
    if (sd.negative)
        result += '-';
    result.append(sd.digits, calc::kSignificantDigits);
    return result + "e" + std::to_string(sd.exponent);
}

long double fromBits(std::uint64_t significand, unsigned signAndExponent)
{
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    const auto high = static_cast<std::uint16_t>(signAndExponent);
    std::memcpy(bytes + 8, &high, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

TEST(SignificantDigitsTest, Zeros)
{
    for (const long double zero : {0.0L, -0.0L}) {
        const calc::SignificantDigits sd = calc::significantDigits(zero);
        EXPECT_TRUE(sd.zero);
        EXPECT_EQ(sd.negative, std::signbit(zero));
        EXPECT_EQ(std::string(sd.digits, calc::kSignificantDigits), std::string(18, '0'));
    }
}

TEST(SignificantDigitsTest, ExtremesAndKnownValues)
{
    const struct {
        long double value;
        const char* expected;
    } cases[] = {
        {1.0L, "100000000000000000e1"},
        {-7.0L, "-700000000000000000e1"},
        {0.1f, "100000001490116119e0"},
        {LDBL_MAX, "118973149535723177e4933"},
        {LDBL_MIN, "336210314311209351e-4931"},
        {LDBL_TRUE_MIN, "364519953188247460e-4950"},
        {FLT_TRUE_MIN, "140129846432481707e-44"},
        // 19-digit integers ending in 5 are exact: ties, resolved to the even neighbour.
        {1234567890123456785.0L, "123456789012345678e19"},
        {1234567890123456775.0L, "123456789012345678e19"},
        // Just beyond the tie the remainder decides, however far down it is.
        {1234567890123456785.0L + 0.25L, "123456789012345679e19"},
        {999999999999999999.5L, "100000000000000000e19"},  // the carry adds a digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromStage(c.value), c.expected) << static_cast<double>(c.value);
        EXPECT_EQ(fromPrintf(c.value), c.expected) << "the table itself is wrong";
    }
}

// Random bit patterns cover every exponent, subnormals included; most of them take the exact
// big-integer path, the rest the 192-bit one.
TEST(SignificantDigitsTest, MatchesPrintfAcrossTheWholeRange)
{
    std::mt19937_64 random(20240501);
    for (int i = 0; i < 5000; ++i) {
        std::uint64_t significand = random();
        const unsigned sign = (random() & 1) << 15;
        const unsigned exponent = static_cast<unsigned>(random() % 0x7fff);  // 0x7fff is NaN/INF
        if (exponent == 0)
            significand &= ~(std::uint64_t{1} << 63);  // a true subnormal
        else
            significand |= std::uint64_t{1} << 63;
        const long double value = fromBits(significand, sign | exponent);
        ASSERT_EQ(fromStage(value), fromPrintf(value)) << std::hex << significand << " " << exponent;
    }
}

// Values that the program passes (single precision, 32-bit integers) and long doubles in the
// fast path's range, some with few significant bits so that ties and short expansions occur.
TEST(SignificantDigitsTest, MatchesPrintfOnTheFastPath)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> binaryExponent(-140, 140);
    for (int i = 0; i < 30000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        if ((bits & 0x7f800000) == 0x7f800000)
            bits &= ~0x00800000u;
        float single;
        std::memcpy(&single, &bits, sizeof single);
        ASSERT_EQ(fromStage(single), fromPrintf(single)) << single;

        const auto integer = static_cast<std::int32_t>(random());
        ASSERT_EQ(fromStage(integer), fromPrintf(integer)) << integer;

        const std::uint64_t significand = std::max<std::uint64_t>(random() >> (random() % 64), 1);
        const long double wide = std::ldexp(static_cast<long double>(significand), binaryExponent(random));
        ASSERT_EQ(fromStage(wide), fromPrintf(wide)) << std::hex << significand;

        // An exact 19-digit tie: the last digit 5, the value below 2^64.
        const std::uint64_t tie = (1000000000000000000u + random() % 800000000000000000u) / 10 * 10 + 5;
        ASSERT_EQ(fromStage(static_cast<long double>(tie)), fromPrintf(static_cast<long double>(tie))) << tie;
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
// The core's conversions beside the standard library's on the same inputs, in the same run.
// Names are Group/who: scripts/run-benchmarks divides each Group/core by the other members of
// its group. The core runs with "." as separator so both sides read and write the same texts.
// The library's side reads and writes `long double`, the same work only where that is the
// extended format (x86); elsewhere only the core's figures are taken.
//
// Both sides deliver what a caller needs: a value from a text, a text from a value (the core's
// result text is held inline, a short std::string in its own buffer, so no side pays for
// allocation).
#include "calc/operands.h"
#include "calc/operations.h"
#include "calc/read/read_extended.h"
#include "calc/write/write_general.h"
#include "calc/write/write_pattern.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Operand texts as people type them, from short integers to the largest single value.
const std::vector<std::string> kTypicalTexts = {
    "0.1", "2.5", "-4", "123.456", "16777217", "1e20", "3.4028234663852886e38", "0.000001",
    "99.995", "-2147483648", "7.9", "1.5E-2", "1000000", "-0.125", "42", "2.675",
};

// Mantissas beyond 19 digits, where correct rounding needs more than one 64-bit integer.
const std::vector<std::string> kLongTexts = {
    "3.14159265358979323846264338327950288",
    "1.000000000000000000000000000000",
    "123456789012345678901234567890",
    "0.00000000000000000000000123456789012345678901",
    "-2.71828182845904523536028747135266249775724709",
    "99999999999999999999999999.999999999999",
};

// Results of the four real operations: single-precision values.
const std::vector<float> kPatternSingles = {
    0.3f, -2.5f, 0.125f, 99.995f, 1e7f, 12345.678f, -0.004f, 2.675f,
    1.0f / 3.0f, 16777216.0f, 3.0e-5f, -987654.25f, 0.0f, 123456792.0f, 5.0f / 8.0f, 42.0f,
};

// Results of the two integer operations and a few fractions for the general form, as texts.
const std::vector<std::string> kGeneralTexts = {
    "7", "-7", "-2147483648", "16777216", "3", "0", "0.333333333333333333333", "1e15",
    "1234567890123456", "0.00001", "-1.5e-7", "100", "1.25", "2147483647", "-1", "65536",
};

// Operand pairs for one whole sum.
const std::vector<std::pair<std::string, std::string>> kSumOperands = {
    {"0.1", "0.2"}, {"1", "3"},        {"2.5", "-4"},       {"16777217", "0"},
    {"1e20", "1e10"}, {"99.995", "0"}, {"-0.004", "0.001"}, {"123.456", "789.012"},
};

constexpr calc::NumberFormat kPoint{'.'};

template <typename Read>
void readAll(benchmark::State& state, const std::vector<std::string>& texts, Read read)
{
    for (auto _ : state) {
        for (const auto& text : texts)
            benchmark::DoNotOptimize(read(text));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

template <typename Value, typename Write>
void writeAll(benchmark::State& state, const std::vector<Value>& values, Write write)
{
    for (auto _ : state) {
        for (const Value& value : values) {
            auto text = write(value);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// One whole sum from two texts to the result text. The standard library's version does the same
// steps (read both, round to single, add, write two decimals) without any of the checks.
template <typename Sum>
void sumAll(benchmark::State& state, Sum sum)
{
    for (auto _ : state) {
        for (const auto& [x1, x2] : kSumOperands) {
            auto text = sum(x1, x2);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSumOperands.size()));
}

// ---------------------------------------------------------------------------------------------
// The core.

std::optional<calc::Extended> readCore(const std::string& text)
{
    return calc::readExtended(text, kPoint);
}

void Read_core(benchmark::State& state) { readAll(state, kTypicalTexts, readCore); }
void ReadLong_core(benchmark::State& state) { readAll(state, kLongTexts, readCore); }
BENCHMARK(Read_core)->Name("Read/core");
BENCHMARK(ReadLong_core)->Name("ReadLong/core");

void Pattern_core(benchmark::State& state)
{
    std::vector<calc::Extended> values;
    for (const float single : kPatternSingles)
        values.push_back(calc::fromSingle(single));
    writeAll(state, values, [](const calc::Extended& v) { return calc::writePattern(v, kPoint); });
}
BENCHMARK(Pattern_core)->Name("Pattern/core");

void General_core(benchmark::State& state)
{
    std::vector<calc::Extended> values;
    for (const std::string& text : kGeneralTexts)
        values.push_back(*readCore(text));
    writeAll(state, values, [](const calc::Extended& v) { return calc::writeGeneral(v, kPoint); });
}
BENCHMARK(General_core)->Name("General/core");

void Sum_core(benchmark::State& state)
{
    sumAll(state, [](const std::string& x1, const std::string& x2) {
        return calc::sum(x1, x2, kPoint);
    });
}
BENCHMARK(Sum_core)->Name("Sum/core");

// A failing operation against succeeding ones: errors are values, no exception is thrown, so a
// failure should cost no more than a result.
struct Case {
    calc::Operation op;
    const char* x1;
    const char* x2;
};

const std::vector<Case> kFailingCases = {
    {calc::Operation::RealQuotient, "1", "0"},     {calc::Operation::Sum, "abc", "1"},
    {calc::Operation::IntQuotient, "7", "0"},      {calc::Operation::Product, "1e20", "1e20"},
    {calc::Operation::Sum, "1e39", "1"},           {calc::Operation::IntRemainder, "-2147483648", "-1"},
    {calc::Operation::RealQuotient, "0", "0"},     {calc::Operation::Difference, "1", "2.5.1"},
};
const std::vector<Case> kSucceedingCases = {
    {calc::Operation::RealQuotient, "1", "3"},     {calc::Operation::Sum, "0.1", "0.2"},
    {calc::Operation::IntQuotient, "7", "2"},      {calc::Operation::Product, "2.5", "-4"},
    {calc::Operation::Sum, "1e20", "1"},           {calc::Operation::IntRemainder, "-7", "2"},
    {calc::Operation::RealQuotient, "5", "8"},     {calc::Operation::Difference, "1", "3"},
};

void calculateAll(benchmark::State& state, const std::vector<Case>& cases)
{
    for (auto _ : state) {
        for (const Case& c : cases) {
            const calc::Outcome outcome = calc::calculate(c.op, c.x1, c.x2, kPoint);
            benchmark::DoNotOptimize(outcome);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cases.size()));
}

void Failing_core(benchmark::State& state) { calculateAll(state, kFailingCases); }
void Failing_succeeding(benchmark::State& state) { calculateAll(state, kSucceedingCases); }
BENCHMARK(Failing_core)->Name("Failing/core");
BENCHMARK(Failing_succeeding)->Name("Failing/succeeding");

// ---------------------------------------------------------------------------------------------
// The standard library, where its long double is the extended format.
#if LDBL_MANT_DIG == 64

long double readStrtold(const std::string& text)
{
    return std::strtold(text.c_str(), nullptr);
}

long double readFromChars(const std::string& text)
{
    long double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string viaSnprintf(const char* format, long double value)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string viaToChars(long double value, std::chars_format format, int precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

const std::vector<long double> kPatternLongDoubles(kPatternSingles.begin(), kPatternSingles.end());

std::vector<long double> generalLongDoubles()
{
    std::vector<long double> values;
    for (const std::string& text : kGeneralTexts)
        values.push_back(readStrtold(text));
    return values;
}

void Read_strtold(benchmark::State& state) { readAll(state, kTypicalTexts, readStrtold); }
void Read_from_chars(benchmark::State& state) { readAll(state, kTypicalTexts, readFromChars); }
BENCHMARK(Read_strtold)->Name("Read/strtold");
BENCHMARK(Read_from_chars)->Name("Read/from_chars");

void ReadLong_strtold(benchmark::State& state) { readAll(state, kLongTexts, readStrtold); }
void ReadLong_from_chars(benchmark::State& state) { readAll(state, kLongTexts, readFromChars); }
BENCHMARK(ReadLong_strtold)->Name("ReadLong/strtold");
BENCHMARK(ReadLong_from_chars)->Name("ReadLong/from_chars");

void Pattern_snprintf(benchmark::State& state)
{
    writeAll(state, kPatternLongDoubles, [](long double v) { return viaSnprintf("%.2Lf", v); });
}
void Pattern_to_chars(benchmark::State& state)
{
    writeAll(state, kPatternLongDoubles,
             [](long double v) { return viaToChars(v, std::chars_format::fixed, 2); });
}
BENCHMARK(Pattern_snprintf)->Name("Pattern/snprintf");
BENCHMARK(Pattern_to_chars)->Name("Pattern/to_chars");

void General_snprintf(benchmark::State& state)
{
    writeAll(state, generalLongDoubles(), [](long double v) { return viaSnprintf("%.15LG", v); });
}
void General_to_chars(benchmark::State& state)
{
    writeAll(state, generalLongDoubles(),
             [](long double v) { return viaToChars(v, std::chars_format::general, 15); });
}
BENCHMARK(General_snprintf)->Name("General/snprintf");
BENCHMARK(General_to_chars)->Name("General/to_chars");

void Sum_strtold_snprintf(benchmark::State& state)
{
    sumAll(state, [](const std::string& x1, const std::string& x2) {
        const float a = static_cast<float>(readStrtold(x1));
        const float b = static_cast<float>(readStrtold(x2));
        return viaSnprintf("%.2Lf", static_cast<long double>(a + b));
    });
}
void Sum_from_chars_to_chars(benchmark::State& state)
{
    sumAll(state, [](const std::string& x1, const std::string& x2) {
        const float a = static_cast<float>(readFromChars(x1));
        const float b = static_cast<float>(readFromChars(x2));
        return viaToChars(static_cast<long double>(a + b), std::chars_format::fixed, 2);
    });
}
BENCHMARK(Sum_strtold_snprintf)->Name("Sum/strtold+snprintf");
BENCHMARK(Sum_from_chars_to_chars)->Name("Sum/from_chars+to_chars");

#endif

}  // namespace

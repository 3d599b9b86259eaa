// The core's conversions beside the standard library's on the same inputs, in the same run.
// Names are Group/who: scripts/run-benchmarks divides each Group/core by the other members of
// its group. The core runs with "." as separator so both sides read and write the same texts.
//
// Both sides deliver what a caller needs: a value from a text, a text from a value (the core's
// result text is held inline, a short std::string in its own buffer, so no side pays for
// allocation).
#include "calc/conversion.h"
#include "calc/operations.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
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

// Results of the four real operations: single-precision values, widened.
const std::vector<long double> kPatternValues = {
    0.3f, -2.5f, 0.125f, 99.995f, 1e7f, 12345.678f, -0.004f, 2.675f,
    1.0f / 3.0f, 16777216.0f, 3.0e-5f, -987654.25f, 0.0f, 123456792.0f, 5.0f / 8.0f, 42.0f,
};

// Results of the two integer operations and a few fractions for the general form.
const std::vector<long double> kGeneralValues = {
    7.0L, -7.0L, -2147483648.0L, 16777216.0L, 3.0L, 0.0L, 1.0L / 3.0L, 1e15L,
    1234567890123456.0L, 0.00001L, -1.5e-7L, 100.0L, 1.25L, 2147483647.0L, -1.0L, 65536.0L,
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

void Read_core(benchmark::State& state)
{
    readAll(state, kTypicalTexts, [](const std::string& t) { return calc::readExtended(t, kPoint); });
}
void Read_strtold(benchmark::State& state) { readAll(state, kTypicalTexts, readStrtold); }
void Read_from_chars(benchmark::State& state) { readAll(state, kTypicalTexts, readFromChars); }
BENCHMARK(Read_core)->Name("Read/core");
BENCHMARK(Read_strtold)->Name("Read/strtold");
BENCHMARK(Read_from_chars)->Name("Read/from_chars");

void ReadLong_core(benchmark::State& state)
{
    readAll(state, kLongTexts, [](const std::string& t) { return calc::readExtended(t, kPoint); });
}
void ReadLong_strtold(benchmark::State& state) { readAll(state, kLongTexts, readStrtold); }
void ReadLong_from_chars(benchmark::State& state) { readAll(state, kLongTexts, readFromChars); }
BENCHMARK(ReadLong_core)->Name("ReadLong/core");
BENCHMARK(ReadLong_strtold)->Name("ReadLong/strtold");
BENCHMARK(ReadLong_from_chars)->Name("ReadLong/from_chars");

template <typename Write>
void writeAll(benchmark::State& state, const std::vector<long double>& values, Write write)
{
    for (auto _ : state) {
        for (const long double value : values) {
            auto text = write(value);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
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

void Pattern_core(benchmark::State& state)
{
    writeAll(state, kPatternValues, [](long double v) { return calc::writePattern(v, kPoint); });
}
void Pattern_snprintf(benchmark::State& state)
{
    writeAll(state, kPatternValues, [](long double v) { return viaSnprintf("%.2Lf", v); });
}
void Pattern_to_chars(benchmark::State& state)
{
    writeAll(state, kPatternValues,
             [](long double v) { return viaToChars(v, std::chars_format::fixed, 2); });
}
BENCHMARK(Pattern_core)->Name("Pattern/core");
BENCHMARK(Pattern_snprintf)->Name("Pattern/snprintf");
BENCHMARK(Pattern_to_chars)->Name("Pattern/to_chars");

void General_core(benchmark::State& state)
{
    writeAll(state, kGeneralValues, [](long double v) { return calc::writeGeneral(v, kPoint); });
}
void General_snprintf(benchmark::State& state)
{
    writeAll(state, kGeneralValues, [](long double v) { return viaSnprintf("%.15LG", v); });
}
void General_to_chars(benchmark::State& state)
{
    writeAll(state, kGeneralValues,
             [](long double v) { return viaToChars(v, std::chars_format::general, 15); });
}
BENCHMARK(General_core)->Name("General/core");
BENCHMARK(General_snprintf)->Name("General/snprintf");
BENCHMARK(General_to_chars)->Name("General/to_chars");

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

void Sum_core(benchmark::State& state)
{
    sumAll(state, [](const std::string& x1, const std::string& x2) {
        return calc::sum(x1, x2, kPoint);
    });
}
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
BENCHMARK(Sum_core)->Name("Sum/core");
BENCHMARK(Sum_strtold_snprintf)->Name("Sum/strtold+snprintf");
BENCHMARK(Sum_from_chars_to_chars)->Name("Sum/from_chars+to_chars");

}  // namespace

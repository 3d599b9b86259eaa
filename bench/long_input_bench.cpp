// SPDX-License-Identifier: MIT
// Operand texts of 1 KB, 100 KB and 10 MB: reading them in the core, and answering them in the
// evaluator (a JSON Lines case and argument mode). Reported as bytes per second per size, so
// linear time shows as the same rate at every size.
//
// The kinds of text, with what reading makes of them:
//   digits         "123456789012…"                 rejected: the digits as one integer exceed the range
//   lead_zeros     "000…0001,5"                    1.5
//   fraction_zeros "0,000…0001"                    0 (below the smallest subnormal)
//   blanks         "   …1,5…   "                   1.5
//   exponent       "0,000…0001e4999"               10^(4998 - zeros): a value for 1 KB, 0 beyond
// A rejected text costs a copy of itself: the error message quotes it whole.
#include "calc/read/read_extended.h"
#include "cli/evaluator.h"
#include "cli/json_lines.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum Kind { kDigits, kLeadZeros, kFractionZeros, kBlanks, kExponent };

// A text of exactly `size` bytes of the given kind, with "," as separator.
std::string makeText(Kind kind, std::size_t size)
{
    auto filled = [size](std::string_view head, char fill, std::string_view tail) {
        std::string text(head);
        text.append(size - head.size() - tail.size(), fill);
        text += tail;
        return text;
    };
    switch (kind) {
    case kDigits: {
        std::string text(size, '0');
        for (std::size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>('1' + i % 9);
        return text;
    }
    case kLeadZeros: return filled("", '0', "1,5");
    case kFractionZeros: return filled("0,", '0', "1");
    case kBlanks: {
        std::string text = filled("", ' ', "");
        text.replace(size / 2, 3, "1,5");
        return text;
    }
    case kExponent: return filled("0,", '0', "1e4999");
    }
    return {};
}

// Minor page faults so far. Every fresh allocation of megabytes is faulted in page by page, and
// that, not the reading, is what a rejected 10 MB text mostly costs (its message copies it).
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void report(benchmark::State& state, std::size_t bytes, long faultsBefore, const char* label)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    state.SetLabel(label);
}

const std::string& text(Kind kind, std::size_t size)
{
    static std::vector<std::pair<std::pair<int, std::size_t>, std::string>> cache;
    for (const auto& entry : cache)
        if (entry.first == std::make_pair(static_cast<int>(kind), size))
            return entry.second;
    cache.push_back({{kind, size}, makeText(kind, size)});
    return cache.back().second;
}

constexpr calc::NumberFormat kComma{','};

void LongTextRead(benchmark::State& state, Kind kind)
{
    const std::string& input = text(kind, static_cast<std::size_t>(state.range(0)));
    bool accepted = false;
    const long faults = minorFaults();
    for (auto _ : state) {
        const auto value = calc::readExtended(input, kComma);
        benchmark::DoNotOptimize(value);
        accepted = value.has_value();
    }
    report(state, input.size(), faults, accepted ? "read" : "rejected");
}

// One JSON Lines case with the long text as x1; the answer quotes it when it is rejected.
void LongTextJsonLines(benchmark::State& state, Kind kind)
{
    const std::string line = R"({"op":"+","x1":")" + text(kind, static_cast<std::size_t>(state.range(0)))
                             + R"(","x2":"1"})";
    rechner::eval::JsonLinesEvaluator evaluator(kComma);
    std::string out;
    const long faults = minorFaults();
    for (auto _ : state) {
        out.clear();
        evaluator.evaluateLine(line, out);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, line.size(), faults, out.starts_with("{\"result\"") ? "result" : "error");
}

void LongTextArguments(benchmark::State& state, Kind kind)
{
    const std::string& x1 = text(kind, static_cast<std::size_t>(state.range(0)));
    const std::string_view args[] = {"--separator", ",", x1, "+", "1"};
    int code = 0;
    const long faults = minorFaults();
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        code = rechner::eval::run(args, out, err, -1, -1);
        benchmark::DoNotOptimize(code);
    }
    report(state, x1.size(), faults, code == 0 ? "result" : "error");
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1 << 10)->Arg(100 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
}

#define LONG_INPUT_BENCHMARKS(function)                                           \
    BENCHMARK_CAPTURE(function, digits, kDigits)->Apply(sizes);                   \
    BENCHMARK_CAPTURE(function, lead_zeros, kLeadZeros)->Apply(sizes);            \
    BENCHMARK_CAPTURE(function, fraction_zeros, kFractionZeros)->Apply(sizes);    \
    BENCHMARK_CAPTURE(function, blanks, kBlanks)->Apply(sizes);                   \
    BENCHMARK_CAPTURE(function, exponent, kExponent)->Apply(sizes)

LONG_INPUT_BENCHMARKS(LongTextRead);
LONG_INPUT_BENCHMARKS(LongTextJsonLines);
LONG_INPUT_BENCHMARKS(LongTextArguments);

}  // namespace

// SPDX-License-Identifier: MIT
// The lines the evaluator's benchmarks run on, shared by bench/evaluator_bench.cpp and
// bench/simdjson_front_end.cpp so that every front end reads the same lines.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace bench_inputs {

inline constexpr int kLines = 100'000;

// All six operations with ordinary operands, every answer a result.
inline const char* const kResultCases[] = {
    R"({"op":"+","x1":"0,1","x2":"0,2"})",
    R"({"op":"-","x1":"1","x2":"3"})",
    R"({"op":"*","x1":"2,5","x2":"-4"})",
    R"({"op":"/","x1":"1","x2":"3"})",
    R"({"op":"div","x1":"7","x2":"2"})",
    R"({"op":"mod","x1":"-7","x2":"2"})",
    R"({"op":"+","x1":"123,456","x2":"789,012"})",
    R"({"op":"*","x1":"1e20","x2":"1e10"})",
};

// Every answer an error, each class at least once: texts that are no numbers, divisions by
// zero, overflows.
inline const char* const kErrorCases[] = {
    R"({"op":"/","x1":"1","x2":"0"})",
    R"({"op":"+","x1":"abc","x2":"1"})",
    R"({"op":"div","x1":"1","x2":"0"})",
    R"({"op":"*","x1":"1e20","x2":"1e20"})",
    R"({"op":"/","x1":"0","x2":"0"})",
    R"({"op":"mod","x1":"-2147483648","x2":"-1"})",
    R"({"op":"-","x1":"1","x2":"1.5"})",
    R"({"op":"+","x1":"3e38","x2":"3e38"})",
};

inline std::string makeInput(bool results, bool errors)
{
    std::string input;
    for (int i = 0; i < kLines; ++i) {
        const auto kind = static_cast<std::size_t>(i / 2) % std::size(kResultCases);
        const bool error = results && errors ? i % 2 == 1 : errors;
        input += error ? kErrorCases[kind] : kResultCases[kind];
        input += '\n';
    }
    return input;
}

inline const std::string& resultInput()
{
    static const std::string input = makeInput(true, false);
    return input;
}

inline const std::string& errorInput()
{
    static const std::string input = makeInput(false, true);
    return input;
}

// Every other line fails.
inline const std::string& mixedInput()
{
    static const std::string input = makeInput(true, true);
    return input;
}

inline void setLines(benchmark::State& state, std::size_t bytes)
{
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

template <typename PerLine>
void forEachLine(benchmark::State& state, PerLine perLine)
{
    const std::string& input = mixedInput();
    for (auto _ : state) {
        std::string_view rest = input;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            perLine(rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
    }
    setLines(state, input.size());
}

}  // namespace bench_inputs

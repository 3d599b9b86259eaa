// SPDX-License-Identifier: MIT
// Throughput of rechner-eval's JSON Lines mode on one core, for inputs where every case succeeds,
// every case fails, and half of them fail; and what a line costs in parts: reading the line's
// JSON, and the calculation itself. Items are lines (cases).
//
// scripts/run-benchmarks turns these into the goals' ratios: a failing case against a
// succeeding one, and the JSON handling (everything but the calculation) against the
// calculation.
#include "calc/number_format.h"
#include "calc/errors.h"
#include "calc/operations.h"
#include "cli/json_case_reader.h"
#include "cli/json_lines.h"
#include "cli/json_text.h"
#include "cli/operation_symbols.h"
#include "bench/evaluator_inputs.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

using namespace bench_inputs;

constexpr calc::NumberFormat kComma{','};

void feedWhole(benchmark::State& state, const std::string& input)
{
    rechner::eval::JsonLinesEvaluator evaluator(kComma);
    std::string out;
    for (auto _ : state) {
        out.clear();
        evaluator.feed(input, out);
        benchmark::DoNotOptimize(out.data());
    }
    setLines(state, input.size());
}

// The evaluator on an in-memory buffer: JSON in, JSON out, no system calls.
void Results(benchmark::State& state) { feedWhole(state, resultInput()); }
BENCHMARK(Results)->Name("JsonLines/results")->Unit(benchmark::kMillisecond);

void Errors(benchmark::State& state) { feedWhole(state, errorInput()); }
BENCHMARK(Errors)->Name("JsonLines/errors")->Unit(benchmark::kMillisecond);

void Mixed(benchmark::State& state) { feedWhole(state, mixedInput()); }
BENCHMARK(Mixed)->Name("JsonLines/mixed")->Unit(benchmark::kMillisecond);

// The whole mode as the binary runs it on the mixed input: read(2) from a file in memory,
// write(2) to /dev/null.
void RunDescriptors(benchmark::State& state)
{
    const std::string& input = mixedInput();
    const int in = memfd_create("jsonl", 0);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        state.SkipWithError("cannot prepare the descriptors");
        return;
    }
    for (auto _ : state) {
        lseek(in, 0, SEEK_SET);
        if (!rechner::eval::runJsonLines(in, out, kComma))
            state.SkipWithError("runJsonLines failed");
    }
    close(in);
    close(out);
    setLines(state, input.size());
}
BENCHMARK(RunDescriptors)->Name("JsonLines/run_descriptors")->Unit(benchmark::kMillisecond);

// The calculation alone, on the cases of JsonLines/results.
void Calculate(benchmark::State& state)
{
    struct Case {
        calc::Operation op;
        std::string x1, x2;
    };
    std::vector<Case> cases;
    for (const char* line : kResultCases) {
        const json document = json::parse(line);
        cases.push_back({*rechner::eval::operationFromSymbol(document["op"].get<std::string>()),
                         document["x1"], document["x2"]});
    }
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const Case& c = cases[static_cast<std::size_t>(i / 2) % cases.size()];
            const calc::Outcome outcome = calc::calculate(c.op, c.x1, c.x2, kComma);
            benchmark::DoNotOptimize(outcome);
        }
    }
    setLines(state, resultInput().size());
}
BENCHMARK(Calculate)->Name("JsonLines/part_calculation")->Unit(benchmark::kMillisecond);

// Everything of JsonLines/results but the calculation, done as the evaluator does it: splitting
// the input into lines, reading each, looking up its operation and writing its answer (the
// result texts computed beforehand).
void JsonHandling(benchmark::State& state)
{
    std::vector<std::string> results;
    for (const char* line : kResultCases) {
        const json document = json::parse(line);
        const auto op = rechner::eval::operationFromSymbol(document["op"].get<std::string>());
        results.emplace_back(calc::calculate(*op, document["x1"].get<std::string>(),
                                             document["x2"].get<std::string>(), kComma)
                                 .text());
    }
    const std::string& input = resultInput();
    rechner::eval::JsonCaseReader reader;
    std::string out;
    for (auto _ : state) {
        out.clear();
        std::string_view rest = input;
        for (std::size_t i = 0; !rest.empty(); ++i) {
            const auto end = rest.find('\n');
            if (reader.read(rest.substr(0, end))) {
                benchmark::DoNotOptimize(rechner::eval::operationFromSymbol(reader.op()));
                out += "{\"result\":";
                rechner::eval::appendJsonString(out, results[(i / 2) % results.size()]);
                out += "}\n";
            }
            rest.remove_prefix(end + 1);
        }
        benchmark::DoNotOptimize(out.data());
    }
    setLines(state, input.size());
}
BENCHMARK(JsonHandling)->Name("JsonLines/part_json_handling")->Unit(benchmark::kMillisecond);

// Reading the three strings out of each line of the mixed input, by each candidate front end.

// nlohmann's event parser, collecting the strings as the evaluator did with it.
struct CollectStrings {
    std::string* target = nullptr;
    std::string op, x1, x2;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool string(json::string_t& value)
    {
        if (target != nullptr)
            target->assign(value);
        return true;
    }
    bool start_object(std::size_t) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool key(json::string_t& name)
    {
        target = name == "op" ? &op : name == "x1" ? &x1 : name == "x2" ? &x2 : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        return false;
    }
};

void NlohmannEvents(benchmark::State& state)
{
    CollectStrings strings;
    forEachLine(state, [&](std::string_view line) {
        benchmark::DoNotOptimize(json::sax_parse(line.begin(), line.end(), &strings));
    });
}
BENCHMARK(NlohmannEvents)->Name("JsonFrontEnd/nlohmann_events")->Unit(benchmark::kMillisecond);

// The evaluator's own reader.
void StrictReader(benchmark::State& state)
{
    rechner::eval::JsonCaseReader reader;
    forEachLine(state, [&](std::string_view line) {
        benchmark::DoNotOptimize(reader.read(line));
        benchmark::DoNotOptimize(reader.x1().data());
    });
}
BENCHMARK(StrictReader)->Name("JsonFrontEnd/strict_reader")->Unit(benchmark::kMillisecond);

}  // namespace

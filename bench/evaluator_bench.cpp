// Throughput of rechner-eval's JSON Lines mode on one core, and what its parts cost: the JSON
// library's parsing and writing, and the calculation itself. Items are lines (cases).
#include "calc/number_format.h"
#include "calc/errors.h"
#include "calc/operations.h"
#include "cli/json_lines.h"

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

constexpr int kLines = 100'000;
constexpr calc::NumberFormat kComma{','};

// All six operations with ordinary operands, every answer a result.
const char* const kResultCases[] = {
    R"({"op":"+","x1":"0,1","x2":"0,2"})",
    R"({"op":"-","x1":"1","x2":"3"})",
    R"({"op":"*","x1":"2,5","x2":"-4"})",
    R"({"op":"/","x1":"1","x2":"3"})",
    R"({"op":"div","x1":"7","x2":"2"})",
    R"({"op":"mod","x1":"-7","x2":"2"})",
    R"({"op":"+","x1":"123,456","x2":"789,012"})",
    R"({"op":"*","x1":"1e20","x2":"1e10"})",
};

// Every answer an error: the calculation raises, the evaluator reports.
const char* const kErrorCases[] = {
    R"({"op":"/","x1":"1","x2":"0"})",
    R"({"op":"+","x1":"abc","x2":"1"})",
    R"({"op":"div","x1":"1","x2":"0"})",
    R"({"op":"*","x1":"1e20","x2":"1e20"})",
};

template <std::size_t N>
std::string makeInput(const char* const (&cases)[N])
{
    std::string input;
    for (int i = 0; i < kLines; ++i) {
        input += cases[static_cast<std::size_t>(i) % N];
        input += '\n';
    }
    return input;
}

const std::string& resultInput()
{
    static const std::string input = makeInput(kResultCases);
    return input;
}

void setLines(benchmark::State& state, std::size_t bytes)
{
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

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
void Evaluator(benchmark::State& state) { feedWhole(state, resultInput()); }
BENCHMARK(Evaluator)->Name("JsonLines/evaluator")->Unit(benchmark::kMillisecond);

void EvaluatorErrors(benchmark::State& state)
{
    static const std::string input = makeInput(kErrorCases);
    feedWhole(state, input);
}
BENCHMARK(EvaluatorErrors)->Name("JsonLines/evaluator_all_errors")->Unit(benchmark::kMillisecond);

// The whole mode as the binary runs it: read(2) from a file in memory, write(2) to /dev/null.
void RunDescriptors(benchmark::State& state)
{
    const std::string& input = resultInput();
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

// The parts. Each runs over the same lines as JsonLines/evaluator.

// Collects the three strings the way the evaluator does, through the library's events.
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

template <typename PerLine>
void forEachLine(benchmark::State& state, PerLine perLine)
{
    const std::string& input = resultInput();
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

void SaxParse(benchmark::State& state)
{
    CollectStrings strings;
    forEachLine(state, [&](std::string_view line) {
        benchmark::DoNotOptimize(json::sax_parse(line.begin(), line.end(), &strings));
    });
}
BENCHMARK(SaxParse)->Name("JsonLines/part_library_event_parse")->Unit(benchmark::kMillisecond);

void DomParse(benchmark::State& state)
{
    forEachLine(state, [](std::string_view line) {
        json document = json::parse(line.begin(), line.end(), nullptr, false);
        benchmark::DoNotOptimize(document);
    });
}
BENCHMARK(DomParse)->Name("JsonLines/part_library_document_parse")->Unit(benchmark::kMillisecond);

void DomDump(benchmark::State& state)
{
    std::string out;
    forEachLine(state, [&](std::string_view) {
        out = json{{"result", "0,30"}}.dump(-1, ' ', false, json::error_handler_t::replace);
        benchmark::DoNotOptimize(out.data());
    });
}
BENCHMARK(DomDump)->Name("JsonLines/part_library_document_dump")->Unit(benchmark::kMillisecond);

void Calculate(benchmark::State& state)
{
    struct Case {
        calc::Operation op;
        std::string x1, x2;
    };
    std::vector<Case> cases;
    for (const char* line : kResultCases) {
        const json document = json::parse(line);
        cases.push_back({*calc::operationFromSymbol(document["op"].get<std::string>()),
                         document["x1"], document["x2"]});
    }
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const Case& c = cases[static_cast<std::size_t>(i) % cases.size()];
            const calc::Outcome outcome = calc::calculate(c.op, c.x1, c.x2, kComma);
            benchmark::DoNotOptimize(outcome);
        }
    }
    setLines(state, resultInput().size());
}
BENCHMARK(Calculate)->Name("JsonLines/part_calculation")->Unit(benchmark::kMillisecond);

}  // namespace

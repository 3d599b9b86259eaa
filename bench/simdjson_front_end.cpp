// SPDX-License-Identifier: MIT
// simdjson's On-Demand API as the front end of JSON Lines: the three strings of each line of the
// mixed input, with every other value checked as strictly as the evaluator's own reader does.
// On-Demand is compiled into its caller, so its kernel is chosen when this file is compiled: the
// portable one by default, the AVX2 one when built for such a processor. CMake builds this file
// once for each, as simdjson_bench and (on processors with AVX2) simdjson_avx2_bench.
#include "bench/evaluator_inputs.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string_view>

namespace {

namespace ondemand = simdjson::ondemand;

// On-Demand passes over what is not asked for unread; everything is asked for here.
bool checkIgnored(ondemand::value value)
{
    ondemand::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case ondemand::json_type::object: {
        ondemand::object object;
        if (value.get_object().get(object))
            return false;
        for (auto field : object) {
            std::string_view key;
            ondemand::value member;
            if (field.unescaped_key().get(key) || field.value().get(member) || !checkIgnored(member))
                return false;
        }
        return true;
    }
    case ondemand::json_type::array: {
        ondemand::array array;
        if (value.get_array().get(array))
            return false;
        for (auto element : array) {
            ondemand::value item;
            if (element.get(item) || !checkIgnored(item))
                return false;
        }
        return true;
    }
    case ondemand::json_type::string: {
        std::string_view text;
        return !value.get_string().get(text);
    }
    case ondemand::json_type::number: {
        double number;
        return !value.get_double().get(number);
    }
    case ondemand::json_type::boolean: {
        bool truth;
        return !value.get_bool().get(truth);
    }
    case ondemand::json_type::null: {
        bool null;
        return !value.is_null().get(null) && null;
    }
    }
    return false;
}

// room: how many bytes may be read from the start of the line; simdjson reads up to
// SIMDJSON_PADDING bytes beyond its end.
bool readCase(ondemand::parser& parser, std::string_view line, std::size_t room,
              std::string_view (&fields)[3])
{
    ondemand::document document;
    ondemand::object object;
    if (parser.iterate(line.data(), line.size(), room).get(document)
        || document.get_object().get(object))
        return false;
    unsigned seen = 0;
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (field.unescaped_key().get(key) || field.value().get(value))
            return false;
        const int which = key == "op" ? 0 : key == "x1" ? 1 : key == "x2" ? 2 : -1;
        if (which < 0) {
            if (!checkIgnored(value))
                return false;
        } else if (value.get_string().get(fields[which])) {
            return false;
        } else {
            seen |= 1u << which;
        }
    }
    // Nothing may follow the object.
    return document.current_location().error() == simdjson::OUT_OF_BOUNDS && seen == 0b111;
}

// Each line is read in place: the bytes after it are the next lines, and after the last one
// the padding of the whole input.
void SimdjsonOnDemand(benchmark::State& state)
{
    const simdjson::padded_string input(bench_inputs::mixedInput());
    ondemand::parser parser;
    std::string_view fields[3];
    for (auto _ : state) {
        std::string_view rest(input.data(), input.size());
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            benchmark::DoNotOptimize(readCase(parser, rest.substr(0, end),
                                              rest.size() + simdjson::SIMDJSON_PADDING, fields));
            benchmark::DoNotOptimize(fields[1].data());
            rest.remove_prefix(end + 1);
        }
    }
    bench_inputs::setLines(state, input.size());
}
BENCHMARK(SimdjsonOnDemand)->Name(SIMDJSON_FRONT_END_NAME)->Unit(benchmark::kMillisecond);

}  // namespace

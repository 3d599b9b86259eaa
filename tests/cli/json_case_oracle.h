// SPDX-License-Identifier: MIT
// The verdict of a general JSON library on one JSON Lines line, for checking the evaluator's
// own reader against it (tests/cli and fuzz/json_lines_fuzz.cpp): the case's three strings, or
// nothing for a line that holds no case. It reads the line with nlohmann's event parser the way
// the evaluator did before it had a reader of its own, so "no case" means exactly what it meant
// then: not one JSON object, "op", "x1" or "x2" missing or holding something else than a string
// (the last of repeated names counting, each of them checked), invalid UTF-8, lone surrogates,
// numbers beyond double precision, anything after the object.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

struct OracleCase {
    std::string op, x1, x2;
    bool operator==(const OracleCase&) const = default;
};

namespace detail {

class CaseEvents {
public:
    using json = nlohmann::json;

    std::string fields[3];
    bool seen[3] = {false, false, false};
    bool refused = false;

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(json::number_integer_t) { return scalar(); }
    bool number_unsigned(json::number_unsigned_t) { return scalar(); }
    bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
    bool binary(json::binary_t&) { return scalar(); }

    bool string(json::string_t& value)
    {
        if (depth_ == 1 && current_ >= 0) {
            fields[current_] = value;
            seen[current_] = true;
            return true;
        }
        return scalar();
    }

    bool start_object(std::size_t)
    {
        if (depth_ > 0 && !scalar())
            return false;
        ++depth_;
        return true;
    }

    bool end_object()
    {
        --depth_;
        return true;
    }

    bool start_array(std::size_t)
    {
        if (!scalar())
            return false;
        ++depth_;
        return true;
    }

    bool end_array()
    {
        --depth_;
        return true;
    }

    bool key(json::string_t& name)
    {
        if (depth_ == 1)
            current_ = name == "op" ? 0 : name == "x1" ? 1 : name == "x2" ? 2 : -1;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        refused = true;
        return false;
    }

private:
    // Anything but a string where one of the three belongs, or anything but an object as the
    // whole line, refuses the line; other values are ignored.
    bool scalar()
    {
        if (depth_ == 0 || (depth_ == 1 && current_ >= 0)) {
            refused = true;
            return false;
        }
        return true;
    }

    int depth_ = 0;
    int current_ = -1;
};

}  // namespace detail

inline std::optional<OracleCase> oracleCase(std::string_view line)
{
    // The library's lexer takes a NUL byte outside a string for the end of the input and would
    // compute the case from what came before; a NUL byte is never part of a case.
    if (line.find('\0') != std::string_view::npos)
        return std::nullopt;
    detail::CaseEvents events;
    const bool parsed = nlohmann::json::sax_parse(line.begin(), line.end(), &events);
    if (!parsed || events.refused || !(events.seen[0] && events.seen[1] && events.seen[2]))
        return std::nullopt;
    return OracleCase{events.fields[0], events.fields[1], events.fields[2]};
}

}  // namespace testing_support

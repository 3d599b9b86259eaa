// SPDX-License-Identifier: MIT
// The evaluator's CSV mode. The first byte picks separator and delimiter (its two lowest bits:
// "," and ";", "." and ",", "," and a tab, "," and "," alike); the rest is what arrives on
// standard input, any bytes.
//
// Checked:
// - the answers are the same whether the input comes whole, byte by byte, in pieces of three
//   bytes or split in two in the middle, and with a row limit of 12 bytes as well (the long rows
//   then passed over while they are read, or found too long by the job that reads them);
// - an input without quotes and without a byte order mark gets exactly the answers of a model
//   written here from the rules: one row per line (its CR before the LF kept as its line end),
//   fields between delimiters, the header as the first row, the operation's symbol, and the
//   core's result or report for the rest, each field quoted where it holds the delimiter, a
//   quote or a line break.
#include "fuzz/fuzz_checks.h"

#include "calc/errors.h"
#include "calc/operations.h"
#include "cli/csv.h"
#include "cli/operation_symbols.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using rechner::eval::answerInMemory;

struct Setting {
    calc::NumberFormat format;
    char delimiter;
};

constexpr Setting kSettings[] = {{{','}, ';'}, {{'.'}, ','}, {{','}, '\t'}, {{','}, ','}};

std::string field(std::string_view value, char delimiter)
{
    if (value.find_first_of("\"\r\n") == value.npos && value.find(delimiter) == value.npos)
        return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The answer to one row of an input without quotes.
std::string modelRow(std::string_view content, std::size_t row, const Setting& setting)
{
    const char d = setting.delimiter;
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = content.find(d, start);
        fields.push_back(content.substr(start, end == content.npos ? content.npos : end - start));
        if (end == content.npos)
            break;
        start = end + 1;
    }
    const std::string where = "Zeile " + std::to_string(row) + ": ";
    std::string answer(content);
    if (content.size() > rechner::eval::kMaxRowLength)
        return std::string(4, d) + field(where + "länger als 16777216 Bytes", d);
    if (fields.size() != 3)
        return answer + d + d
               + field(where + std::to_string(fields.size()) + (fields.size() == 1 ? " Feld" : " Felder")
                           + " statt 3",
                       d);
    if (row == 1 && fields[0] == "x1" && fields[1] == "op" && fields[2] == "x2")
        return answer + d + "result" + d + "error";
    const auto op = rechner::eval::operationFromSymbol(fields[1]);
    if (!op)
        return answer + d + d
               + field(where + "'" + std::string(fields[1]) + "' ist keine Rechenart (+ - * / div mod)", d);
    const calc::Outcome outcome = calc::calculate(*op, fields[0], fields[2], setting.format);
    if (outcome.ok())
        return answer + d + field(outcome.text(), d) + d;
    return answer + d + d + field(calc::reportText(outcome.message()), d);
}

std::string model(std::string_view input, const Setting& setting)
{
    std::string out;
    std::size_t row = 1;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        std::string_view content = input.substr(0, end);
        std::string lineEnd = end == input.npos ? "" : "\n";
        if (content.ends_with('\r')) {
            content.remove_suffix(1);
            lineEnd = "\r" + lineEnd;
        }
        out += modelRow(content, row++, setting) + lineEnd;
        input.remove_prefix(end == input.npos ? input.size() : end + 1);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Setting& setting = kSettings[data[0] & 3];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    for (const std::size_t limit : {rechner::eval::kMaxRowLength, std::size_t{12}}) {
        const auto rows = rechner::eval::csvRows(setting.format, setting.delimiter, limit);
        const std::string whole = answerInMemory(*rows, input, input.size());
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, input.size() / 2 + 1}) {
            fuzz::check(answerInMemory(*rows, input, piece) == whole,
                        "answers depend on where the input was cut", input, whole);
        }
        if (limit == rechner::eval::kMaxRowLength && input.find('"') == input.npos
            && !input.starts_with("\xEF\xBB\xBF")) {
            fuzz::check(whole == model(input, setting), "answers differ from the model", whole, input);
        }
    }
    return 0;
}

#include "cli/evaluator.h"

#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "calc/number_format.h"
#include "calc/operations.h"
#include "cli/json_lines.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

namespace rechner::eval {

namespace {

constexpr std::string_view kUsage =
    "usage: rechner-eval [--separator C] X1 OP X2\n"
    "       rechner-eval [--separator C] --jsonl\n"
    "\n"
    "OP is one of + - * / div mod (sum, difference, product, quotient, integer quotient,\n"
    "integer remainder). Prints the result, or the error report on standard error (exit 1).\n"
    "\n"
    "  --separator C  decimal separator for operands and results (default: the locale's)\n"
    "  --jsonl        one case per line from standard input, {\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"};\n"
    "                 one answer per line, {\"result\":…} or {\"error\":…,\"message\":…}\n"
    "  --             end of options, for operands that begin with \"--\"\n"
    "  --help         this text\n";

int usageError(std::ostream& err, std::string_view problem)
{
    err << "rechner-eval: " << problem << "\n\n" << kUsage;
    return kExitUsage;
}

// The separator must leave the number grammar unambiguous: it cannot be a digit, a sign, an
// exponent mark or the blank that may surround a number.
bool isUsableSeparator(std::string_view text)
{
    if (text.size() != 1)
        return false;
    const char c = text[0];
    return !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E' && c != ' ';
}

struct Options {
    bool help = false;
    bool jsonLines = false;
    std::optional<char> separator;
    std::vector<std::string_view> operands;
};

// Options come only first: the first argument that is not one of them starts the operands, so
// "-3" and "-" are operands, never options. No number begins with "--", so any other "--word"
// in front is a mistake rather than an operand.
std::optional<Options> parseOptions(std::span<const std::string_view> args, std::ostream& err)
{
    Options options;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--jsonl") {
            options.jsonLines = true;
        } else if (arg == "--separator" || arg.starts_with("--separator=")) {
            std::string_view value;
            if (arg == "--separator") {
                if (++i == args.size()) {
                    usageError(err, "--separator needs a character");
                    return std::nullopt;
                }
                value = args[i];
            } else {
                value = arg.substr(std::string_view("--separator=").size());
            }
            if (!isUsableSeparator(value)) {
                usageError(err, "the separator must be one character that is not a digit, "
                                "sign, \"e\", \"E\" or blank");
                return std::nullopt;
            }
            options.separator = value[0];
        } else if (arg.starts_with("--")) {
            usageError(err, "unknown option " + std::string(arg));
            return std::nullopt;
        } else {
            break;
        }
    }
    options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}

int runOneCase(const Options& options, calc::NumberFormat format, std::ostream& out,
               std::ostream& err)
{
    if (options.operands.size() != 3)
        return usageError(err, "expected X1 OP X2");
    const std::string_view symbol = options.operands[1];
    const auto operation = calc::operationFromSymbol(symbol);
    if (!operation)
        return usageError(err, "unknown operation \"" + std::string(symbol) + "\"");

    const calc::Outcome outcome =
        calc::calculate(*operation, options.operands[0], options.operands[2], format);
    if (!outcome.ok()) {
        err << calc::reportText(outcome.message()) << '\n';
        return kExitCalculationError;
    }
    out << outcome.text() << '\n';
    out.flush();
    return out ? kExitOk : kExitIoError;
}

}  // namespace

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err, int inFd,
        int outFd)
{
    const auto options = parseOptions(args, err);
    if (!options)
        return kExitUsage;
    if (options->help) {
        out << kUsage;
        out.flush();
        return out ? kExitOk : kExitIoError;
    }

    const calc::NumberFormat format{options->separator ? *options->separator
                                                       : calc::localeDecimalSeparator()};

    if (!options->jsonLines)
        return runOneCase(*options, format, out, err);
    if (!options->operands.empty())
        return usageError(err, "--jsonl reads its cases from standard input, not from arguments");
    if (!runJsonLines(inFd, outFd, format)) {
        err << "rechner-eval: " << std::strerror(errno) << '\n';
        return kExitIoError;
    }
    return kExitOk;
}

}  // namespace rechner::eval

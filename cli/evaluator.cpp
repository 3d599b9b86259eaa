// SPDX-License-Identifier: MIT
#include "cli/evaluator.h"

#include "calc/decimal_separator.h"
#include "calc/number_format.h"
#include "cli/answer.h"
#include "cli/csv.h"
#include "cli/file_descriptors.h"
#include "cli/json_lines.h"
#include "cli/operation_symbols.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#ifndef RECHNER_VERSION
#error "the build defines RECHNER_VERSION, the project's version, for --version"
#endif

namespace rechner::eval {

namespace {

// The text ends in a line break and is written as it stands both by --help and after every usage
// error, where a problem line and a blank line come in front of it.
constexpr std::string_view kUsage =
    "usage: rechner-eval [--separator C] X1 OP X2\n"
    "       rechner-eval [--separator C] [--jobs N] --jsonl\n"
    "       rechner-eval [--separator C] [--jobs N] [--delimiter C] --csv\n"
    "       rechner-eval -h | --help | --version\n"
    "\n"
    "OP is one of + - * / div mod (sum, difference, product, quotient, integer quotient,\n"
    "integer remainder). Prints the result, or the error report on standard error (exit 1).\n"
    "Quote * in the shell ('*'): unquoted, the shell replaces it with the names of files.\n"
    "\n"
    "  --separator C  decimal separator for operands and results (default: the locale's);\n"
    "                 one ASCII character, not a digit, sign, \"e\", \"E\", blank or control\n"
    "                 character\n"
    "  --jsonl        one case per line from standard input, {\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"};\n"
    "                 one answer per line, {\"result\":…} or {\"error\":…,\"message\":…}\n"
    "  --csv          rows x1;op;x2 from standard input (RFC 4180); each row comes back\n"
    "                 with two fields appended, the result and the error message\n"
    "  --delimiter C  field delimiter of --csv (default: \";\" when the separator is \",\",\n"
    "                 else \",\"); a tab or a visible ASCII character but the quote\n"
    "  --jobs N       answer --jsonl or --csv on N threads, in input order (default: the\n"
    "                 number of processors the program may run on, 1 when the input is\n"
    "                 typed at a terminal; 1 to 256)\n"
    "  --             end of options, for operands that begin with \"--\"\n"
    "  -h, --help     this text\n"
    "  --version      the version of rechner-eval\n"
    "\n"
    "Exit status: 0 result (with --jsonl, --csv: every row answered), 1 calculation error,\n"
    "2 wrong usage, 3 reading the input or writing the output failed.\n";

// Returns kExitUsage so that callers can write "return usageError(...)"; optionValue calls it only
// to print and drops the code.
int usageError(std::ostream& err, std::string_view problem)
{
    err << "rechner-eval: " << problem << "\n\n" << kUsage;
    return kExitUsage;
}

// The separator must leave the number grammar unambiguous: it cannot be a digit, a sign, an
// exponent mark or the blank that may surround a number. A control character (a line break, a
// tab, DEL) would break the one line a result or an answer takes. And it is one ASCII character,
// as the locale's is: texts are UTF-8, where any other character takes more than one byte, and a
// byte of its own beyond ASCII would make every result invalid UTF-8.
bool isUsableSeparator(std::string_view text)
{
    // A character of more than one UTF-8 byte, such as "é", arrives here as two bytes and is
    // refused by the size check alone.
    if (text.size() != 1)
        return false;
    // Unsigned, so that bytes above 0x7f fail the upper bound instead of turning negative; the
    // lower bound also refuses the tab, which the CSV delimiter would accept.
    const auto c = static_cast<unsigned char>(text[0]);
    return !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E' && c != ' '
           && c >= 0x20 && c < 0x7f;
}

// The value of an option given as "--name VALUE" or "--name=VALUE": nothing when args[i] is
// another option; an empty optional inside when the value is missing (said on err).
std::optional<std::optional<std::string_view>> optionValue(std::span<const std::string_view> args,
                                                           std::size_t& i, std::string_view name,
                                                           std::ostream& err)
{
    // Three outcomes: nullopt means args[i] is some other argument, an empty inner optional means
    // the value is missing and has already been reported, and a filled one holds the value.
    const std::string_view arg = args[i];
    if (arg == name) {
        // With "--jobs" as the last argument there is nothing to take, so the error is printed
        // here and the caller only returns.
        if (i + 1 == args.size()) {
            usageError(err, std::string(name) + " needs a value");
            return std::optional<std::string_view>();
        }
        // Moves i onto the value, so the caller's loop steps past both the option and its value.
        return std::optional<std::string_view>(args[++i]);
    }
    // The check for '=' keeps "--jobsx" from counting as "--jobs": it returns nullopt and later
    // fails as an unknown option.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return std::optional<std::string_view>(arg.substr(name.size() + 1));
    return std::nullopt;
}

// Flags given twice are simply set again, and a repeated valued option keeps its last value.
struct Options {
    bool help = false;
    bool version = false;
    bool jsonLines = false;
    bool csv = false;
    std::optional<char> separator;
    std::optional<char> delimiter;
    std::optional<unsigned> jobs;
    std::vector<std::string_view> operands;
};

// Options come only first: the first argument that is not one of them starts the operands, so
// "-3" and "-" are operands, never options ("-h" is no number either). No number begins with
// "--", so any other "--word" in front is a mistake rather than an operand.
std::optional<Options> parseOptions(std::span<const std::string_view> args, std::ostream& err)
{
    Options options;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "--" is consumed, not kept: the operands start after it, so "-- --5 + 1" passes "--5" as
        // X1.
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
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
                                "sign, \"e\", \"E\", blank or control character");
                return std::nullopt;
            }
            options.separator = value[0];
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (const auto value = optionValue(args, i, "--delimiter", err)) {
            if (!*value)
                return std::nullopt;
            if (!isUsableDelimiter(**value)) {
                usageError(err, "the delimiter must be a tab or one visible ASCII character other "
                                "than the quote");
                return std::nullopt;
            }
            options.delimiter = (**value)[0];
        } else if (const auto value = optionValue(args, i, "--jobs", err)) {
            if (!*value)
                return std::nullopt;
            const std::string_view text = **value;
            unsigned jobs = 0;
            // from_chars refuses a sign, blanks and values that overflow unsigned, and the end
            // check refuses trailing text; "4x" stops at 'x' and "0" fails the lower bound.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
            if (error != std::errc() || end != text.data() + text.size() || jobs < 1
                || jobs > kMaxJobs) {
                usageError(err, "--jobs needs a number from 1 to " + std::to_string(kMaxJobs));
                return std::nullopt;
            }
            options.jobs = jobs;
        } else if (arg.starts_with("--")) {
            usageError(err, "unknown option " + std::string(arg));
            return std::nullopt;
        } else {
            // The first argument that does not begin with "--" (besides -h) ends the options, so
            // "-3" or "1" becomes X1.
            break;
        }
    }
    // i is either the index of the first operand or args.size(), so this copies only the operands.
    options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}

// Says on standard error that standard input or output failed, the same way in both modes.
int streamFailure(std::ostream& err, StreamFailure failure, int error)
{
    err << "rechner-eval: cannot "
        << (failure == StreamFailure::Reading ? "read standard input" : "write to standard output");
    // Zero means no reason is known, and then the line ends after the stream's name.
    if (error != 0)
        err << ": " << std::strerror(error);
    err << '\n';
    return kExitIoError;
}

int writeOutput(std::ostream& out, std::ostream& err, std::string_view text)
{
    // Cleared first so that a value left by earlier calls is not reported; if writing fails
    // without setting errno, streamFailure omits the reason.
    errno = 0;
    out << text;
    // Flushing before the state check makes a failure of buffered bytes show up here and not after
    // run has returned.
    out.flush();
    return out ? kExitOk : streamFailure(err, StreamFailure::Writing, errno);
}

int runOneCase(const Options& options, calc::NumberFormat format, std::ostream& out,
               std::ostream& err)
{
    // The count is checked before the symbol, so "1 +" reports the missing operand and not an
    // unknown operation.
    if (options.operands.size() != 3)
        return usageError(err, "expected X1 OP X2");
    const std::string_view symbol = options.operands[1];
    const auto operation = operationFromSymbol(symbol);
    if (!operation)
        return usageError(err, "unknown operation \"" + std::string(symbol) + "\"");

    // A fresh evaluator per call is enough here, since argument mode evaluates exactly one case.
    CaseEvaluator evaluator(format);
    const Answer answer = evaluator.evaluate(*operation, options.operands[0], options.operands[2]);
    std::string result;
    std::string report;
    const int status = writeAnswer(AnswerForm::Text, answer, result, report);
    // A calculation error goes to err unflushed and returns the status that writeAnswer gave; only
    // a result goes through writeOutput's failure check.
    if (status != kExitOk) {
        err << report;
        return status;
    }
    return writeOutput(out, err, result);
}

}  // namespace

int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err, int inFd,
        int outFd)
{
    // Usage errors have already been printed by parseOptions, so only the code is returned.
    const auto options = parseOptions(args, err);
    if (!options)
        return kExitUsage;
    // Help and version come before every check of how options combine, so "--help --jsonl --csv"
    // still prints the usage text.
    if (options->help)
        return writeOutput(out, err, kUsage);
    if (options->version)
        return writeOutput(out, err, "rechner-eval " RECHNER_VERSION "\n");

    // The locale's separator is read only when --separator is absent.
    const calc::NumberFormat format{options->separator ? *options->separator
                                                       : calc::localeDecimalSeparator()};

    // Conflicting modes are refused before anything reads standard input.
    if (options->jsonLines && options->csv)
        return usageError(err, "--jsonl and --csv exclude each other");
    // The chosen mode's option name, used in the messages below; null means argument mode.
    const char* const streamMode = options->jsonLines ? "--jsonl" : options->csv ? "--csv" : nullptr;
    if (!streamMode) {
        if (options->jobs)
            return usageError(err, "--jobs is for --jsonl and --csv");
        if (options->delimiter)
            return usageError(err, "--delimiter is for --csv");
        return runOneCase(*options, format, out, err);
    }
    if (!options->operands.empty())
        return usageError(err, std::string(streamMode)
                                   + " reads its cases from standard input, not from arguments");
    // Reached only in a stream mode, so this refuses --delimiter given with --jsonl.
    if (options->delimiter && !options->csv)
        return usageError(err, "--delimiter is for --csv");

    // Cases typed by a person are answered one by one, each answer right after its line.
    const unsigned jobs = options->jobs ? *options->jobs : isTerminal(inFd) ? 1 : defaultJobs();
    // CSV always goes through runRows, even with one job; JSON Lines uses runJsonLines only when
    // jobs is 1.
    StreamRun finished;
    // The RowFormat returned by csvRows or jsonLinesRows is a temporary that lives until the end
    // of the statement, which is after runRows has returned.
    if (options->csv)
        finished = runRows(inFd, outFd, *csvRows(format, options->delimiter.value_or(defaultDelimiter(format))), jobs);
    else if (jobs > 1)
        finished = runRows(inFd, outFd, *jsonLinesRows(format), jobs);
    else
        finished = runJsonLines(inFd, outFd, format);
    // In the stream modes a row's calculation error does not change the status: only a failure to
    // read or write gives a code other than kExitOk.
    if (!finished)
        return streamFailure(err, finished.failure, finished.error);
    return kExitOk;
}

}  // namespace rechner::eval

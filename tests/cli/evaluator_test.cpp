// SPDX-License-Identifier: MIT
// Argument mode and option handling of rechner-eval, run in-process.
#include "cli/evaluator.h"
#include "cli/operation_symbols.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {


// Argument mode and option handling are tested by calling rechner::eval::run directly. The
// arguments are passed as string_views, standard output and error are caught in string streams,
// and both descriptors are given as -1. The table-driven tests check each kind of outcome: exit 0
// with the result, help or version on standard output; exit 1 with the calculation's error text on
// standard error; exit 2 with a usage message; and kExitIoError when standard output refuses
// writes. Each case checks the exit code and both streams, so output that lands in the wrong
// stream fails the test.
struct EvaluatorRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Each call gets new streams, so output from one case never shows up in the next; the exit code
// and both captured texts are returned together.
EvaluatorRun runEvaluator(std::vector<std::string_view> args)
{
    std::ostringstream out;
    std::ostringstream err;
    // Argument mode never touches the descriptors; -1 makes any attempt fail loudly.
    const int code = rechner::eval::run(args, out, err, -1, -1);
    return {code, out.str(), err.str()};
}

// Results of +, -, * and / have two decimals after rounding (1/8 gives 0,13), while div and mod
// give whole numbers: -7 div 2 is -3 and -7 mod 2 is -1. The output uses whatever separator was
// given, even ';'.
TEST(ArgumentMode, ResultOnStandardOutputExitZero)
{
    const struct {
        std::vector<std::string_view> args;
        std::string_view out;
    } cases[] = {
        {{"--separator", ",", "0,1", "+", "0,2"}, "0,30\n"},
        {{"--separator", ".", "0.1", "+", "0.2"}, "0.30\n"},
        {{"--separator=,", "2,5", "*", "-4"}, "-10,00\n"},
        {{"--separator", ",", "-3", "+", "1"}, "-2,00\n"},
        {{"--separator", ",", "1", "-", "-3"}, "4,00\n"},
        {{"--separator", ",", "--", "-7", "div", "2"}, "-3\n"},
        {{"--separator", ",", "-7", "mod", "2"}, "-1\n"},
        {{"--separator", ",", "1", "/", "8"}, "0,13\n"},
        {{"--separator", ",", "1e20", "*", "1e10"}, "1,00000001504747E30\n"},
        {{"--separator", ";", "1;5", "+", "1"}, "2;50\n"},
        {{"--separator", ".", "1", "+", "1"}, "2.00\n"},
    };
    for (const auto& c : cases) {
        const EvaluatorRun ran = runEvaluator(c.args);
        // Index 2 is the first operand when the separator comes as two arguments, but it is "*"
        // for the joined "--separator=," case and "--" when options are ended explicitly.
        SCOPED_TRACE(c.args[2]);
        EXPECT_EQ(ran.exitCode, 0);
        EXPECT_EQ(ran.out, c.out);
        EXPECT_EQ(ran.err, "");
    }
}

// A calculation error leaves standard output empty and writes exactly the error text and a newline
// to standard error. Example: -2147483648 mod -1 reports an integer overflow rather than giving a
// result.
TEST(ArgumentMode, CalculationErrorIsTheErrorReportOnStandardErrorExitOne)
{
    const struct {
        std::vector<std::string_view> args;
        std::string_view err;
    } cases[] = {
        {{"--separator", ",", "1", "/", "0"}, "Gleitkommadivision durch Null.\n"},
        {{"--separator", ",", "0", "/", "0"}, "Ungültige Gleitkommaoperation.\n"},
        {{"--separator", ",", "1", "div", "0"}, "Division durch Null.\n"},
        {{"--separator", ",", "-2147483648", "mod", "-1"}, "Integerüberlauf.\n"},
        {{"--separator", ",", "1e20", "*", "1e20"}, "Gleitkommaüberlauf.\n"},
        {{"--separator", ",", "abc", "+", "1"}, "'abc' ist kein gültiger Gleitkommawert.\n"},
        {{"--separator", ",", "", "+", "1"}, "'' ist kein gültiger Gleitkommawert.\n"},
        // The other locale's mark is not a number.
        {{"--separator", ",", "0.1", "+", "1"}, "'0.1' ist kein gültiger Gleitkommawert.\n"},
        {{"--separator", ".", "0,1", "+", "1"}, "'0,1' ist kein gültiger Gleitkommawert.\n"},
        // After "--" an operand may begin with "--"; it is still no number.
        {{"--separator", ",", "--", "--jsonl", "+", "1"},
         "'--jsonl' ist kein gültiger Gleitkommawert.\n"},
        {{"--separator", ",", "-", "-", "1"}, "'-' ist kein gültiger Gleitkommawert.\n"},
    };
    for (const auto& c : cases) {
        const EvaluatorRun ran = runEvaluator(c.args);
        // The label joins the third and fourth arguments, which are usually the first operand and
        // the operation.
        SCOPED_TRACE(std::string(c.args[2]) + " " + std::string(c.args[3]));
        EXPECT_EQ(ran.exitCode, 1);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, c.err);
    }
}

// Only a fragment of each problem is checked, together with the usage line, so the rest of the
// message can be reworded without breaking these cases.
TEST(ArgumentMode, WrongUsageGivesUsageOnStandardErrorExitTwo)
{
    const struct {
        std::vector<std::string_view> args;
        std::string_view problem;
    } cases[] = {
        {{}, "expected X1 OP X2"},
        {{"1", "+"}, "expected X1 OP X2"},
        {{"1", "+", "2", "3"}, "expected X1 OP X2"},
        {{"1", "plus", "2"}, "unknown operation"},
        {{"1", "", "2"}, "unknown operation"},
        {{"--separator"}, "needs a character"},
        {{"--separator", ",,", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "5", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "-", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "+", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "e", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "E", "1", "+", "2"}, "the separator must be"},
        {{"--separator", " ", "1", "+", "2"}, "the separator must be"},
        {{"--separator", "ä", "1", "+", "2"}, "the separator must be"},  // two bytes
        {{"--seperator", ",", "1", "+", "2"}, "unknown option --seperator"},
        {{"--jsonl", "1", "+", "2"}, "--jsonl reads its cases from standard input"},
        {{"--csv", "1", "+", "2"}, "--csv reads its cases from standard input"},
        {{"--csv", "--jsonl"}, "--jsonl and --csv exclude each other"},
        {{"--jobs", "2", "1", "+", "2"}, "--jobs is for --jsonl and --csv"},
        {{"--delimiter", ";", "1", "+", "2"}, "--delimiter is for --csv"},
        {{"--delimiter", ";", "--jsonl"}, "--delimiter is for --csv"},
        {{"--jobs"}, "--jobs needs a value"},
        {{"--jsonl", "--jobs", "0"}, "--jobs needs a number from 1 to 256"},
        {{"--jsonl", "--jobs", "257"}, "--jobs needs a number from 1 to 256"},
        {{"--jsonl", "--jobs", "-1"}, "--jobs needs a number from 1 to 256"},
        {{"--jsonl", "--jobs", "2x"}, "--jobs needs a number from 1 to 256"},
        {{"--jsonl", "--jobs="}, "--jobs needs a number from 1 to 256"},
        {{"--jsonl", "--jobs", "99999999999999999999"}, "--jobs needs a number from 1 to 256"},
        {{"--csv", "--delimiter"}, "--delimiter needs a value"},
        {{"--csv", "--delimiter", ";;"}, "the delimiter must be"},
        {{"--csv", "--delimiter", ""}, "the delimiter must be"},
        {{"--csv", "--delimiter", "\""}, "the delimiter must be"},
        {{"--csv", "--delimiter", " "}, "the delimiter must be"},
        {{"--csv", "--delimiter", "\n"}, "the delimiter must be"},
        {{"--csv", "--delimiter=ä"}, "the delimiter must be"},  // two bytes
    };
    for (const auto& c : cases) {
        const EvaluatorRun ran = runEvaluator(c.args);
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(ran.exitCode, 2);
        EXPECT_EQ(ran.out, "");
        // find returns npos when the fragment is missing, and the whole standard error text is
        // printed to show what came instead.
        EXPECT_NE(ran.err.find(c.problem), std::string::npos) << ran.err;
        EXPECT_NE(ran.err.find("usage: rechner-eval"), std::string::npos);
    }
}

// An argument that starts with '-' but is not a known option is read as an operand. Example: "-,5"
// * "-2" is -0.5 times -2, giving 1,00, and -1e2 div -7 is -100/-7 = 14.28…, cut to 14.
TEST(ArgumentMode, OperandsBeginningWithAMinusAreOperands)
{
    const struct {
        std::vector<std::string_view> args;
        int exitCode;
        std::string_view out;
        std::string_view err;
    } cases[] = {
        {{"--separator", ",", "-3", "+", "4"}, 0, "1,00\n", ""},
        {{"--separator", ",", "-,5", "*", "-2"}, 0, "1,00\n", ""},
        {{"--separator", ",", "-1e2", "div", "-7"}, 0, "14\n", ""},
        {{"--separator", ".", "-3", "-", "-4"}, 0, "1.00\n", ""},
        {{"--separator", ",", "-", "-", "-"}, 1, "", "'-' ist kein gültiger Gleitkommawert.\n"},
        {{"--separator", ",", "-e", "-", "1"}, 1, "", "'-e' ist kein gültiger Gleitkommawert.\n"},
        {{"--separator", ",", "--", "-h", "-", "1"}, 1, "", "'-h' ist kein gültiger Gleitkommawert.\n"},
    };
    for (const auto& c : cases) {
        const EvaluatorRun ran = runEvaluator(c.args);
        // The operand and operation are counted from the end, so the label is right whether or not
        // "--" comes before them.
        SCOPED_TRACE(std::string(c.args[c.args.size() - 3]) + " " + std::string(c.args[c.args.size() - 2]));
        EXPECT_EQ(ran.exitCode, c.exitCode);
        EXPECT_EQ(ran.out, c.out);
        EXPECT_EQ(ran.err, c.err);
    }
}

// A separator is one ASCII character, as the locale's is: a byte beyond ASCII would be written
// into every result as invalid UTF-8, and a character beyond ASCII is more than one byte.
TEST(ArgumentMode, ControlCharactersAndNonAsciiAreNoSeparator)
{
    // The list covers line ends, tab, other control bytes, DEL, single bytes above 0x7F and the
    // two-byte UTF-8 "é".
    for (const std::string_view separator :
         {"\n", "\r", "\t", "\x01", "\x1b", "\x1f", "\x7f", "\x80", "\xe9", "\xff", "\xc3\xa9"}) {
        // The joined spelling "--separator=X" must be rejected the same way as the spelled-out
        // pair.
        const std::string joined = "--separator=" + std::string(separator);
        // The second spelling is paired with --jsonl, so a bad separator gives exit 2 in stream
        // mode as well as in argument mode.
        for (const std::vector<std::string_view>& args :
             {std::vector<std::string_view>{"--separator", separator, "1", "+", "2"},
              std::vector<std::string_view>{joined, "--jsonl"}}) {
            // The first byte is traced as a number, since the raw byte would be invisible or
            // garble the log.
            SCOPED_TRACE(static_cast<int>(separator[0]));
            const EvaluatorRun ran = runEvaluator(args);
            EXPECT_EQ(ran.exitCode, 2);
            EXPECT_EQ(ran.out, "");
            // The whole first line of the message is compared, so its wording is fixed by this
            // test.
            EXPECT_TRUE(ran.err.starts_with("rechner-eval: the separator must be one character "
                                                "that is not a digit, sign, \"e\", \"E\", blank or "
                                                "control character\n"))
                << ran.err;
        }
    }
    // The printable neighbours of those still are.
    EXPECT_EQ(runEvaluator({"--separator", "~", "1~5", "+", "1"}).out, "2~50\n");
    EXPECT_EQ(runEvaluator({"--separator", "!", "1!5", "+", "1"}).out, "2!50\n");
}

// Both help spellings must print the usage, including the hint about quoting *, and the version
// line must be the program name followed by three dot-separated numbers.
TEST(ArgumentMode, HelpAndVersionGoToStandardOutput)
{
    for (const std::string_view option : {"-h", "--help"}) {
        const EvaluatorRun ran = runEvaluator({option});
        EXPECT_EQ(ran.exitCode, 0);
        EXPECT_TRUE(ran.out.starts_with("usage: rechner-eval")) << ran.out;
        EXPECT_NE(ran.out.find("Quote * in the shell"), std::string::npos) << ran.out;
        EXPECT_EQ(ran.err, "");
    }
    const EvaluatorRun version = runEvaluator({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // regex_match must match the entire output, so anything other than exactly one trailing
    // newline fails.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("rechner-eval [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    EXPECT_EQ(version.err, "");
}

// An output that cannot be written is an input/output error, said on standard error.
TEST(ArgumentMode, AFailingStandardOutputIsExitThree)
{
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"1", "+", "2"}, std::vector<std::string_view>{"--help"},
          std::vector<std::string_view>{"--version"}}) {
        SCOPED_TRACE(args[0]);
        std::ostringstream out;
        // Setting badbit makes every write to out fail. A result, the help and the version must
        // each still turn that into the I/O exit code and a message on standard error.
        out.setstate(std::ios::badbit);
        std::ostringstream err;
        EXPECT_EQ(rechner::eval::run(args, out, err, -1, -1), rechner::eval::kExitIoError);
        EXPECT_TRUE(err.str().starts_with("rechner-eval: cannot write to standard output")) << err.str();
    }
}

// The match is exact and case-sensitive, with no trimming, so "DIV", " +" and "mod " give no
// operation; "%" is not one of the six symbols either.
TEST(ArgumentMode, SymbolsOfTheOperations)
{
    using calc::Operation;
    const struct {
        std::string_view symbol;
        std::optional<Operation> operation;
    } cases[] = {
        {"+", Operation::Sum},          {"-", Operation::Difference},
        {"*", Operation::Product},      {"/", Operation::RealQuotient},
        {"div", Operation::IntQuotient}, {"mod", Operation::IntRemainder},
        {"x", std::nullopt},            {"", std::nullopt},
        {"DIV", std::nullopt},          {" +", std::nullopt},
        {"mod ", std::nullopt},         {"%", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rechner::eval::operationFromSymbol(c.symbol), c.operation) << c.symbol;
}

// Only "--help" alone is run here, and only the start of the usage on standard output is checked.
TEST(ArgumentMode, HelpGoesToStandardOutput)
{
    const EvaluatorRun ran = runEvaluator({"--help"});
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_TRUE(ran.out.starts_with("usage: rechner-eval")) << ran.out;
    EXPECT_EQ(ran.err, "");
}

}  // namespace

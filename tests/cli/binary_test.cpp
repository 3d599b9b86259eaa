// SPDX-License-Identifier: MIT
// The real rechner-eval binary, started as a separate process: exit codes, the two output
// streams, the locale's separator and JSON Lines through pipes.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <locale.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The test process's environment, copied into the child's below without its locale variables.
extern char** environ;

namespace {

// A running rechner-eval with pipes to its three standard streams.
class Child {
public:
    // kOutputClosed starts the child with descriptor 1 closed, so its writes to standard output
    // fail with EBADF; the tests below expect that as "Bad file descriptor".
    enum Output { kOutputPiped, kOutputClosed };

    // The child's arguments follow the binary's path. extraEnvironment entries are added after the
    // copied environment, which is where the locale tests put LC_ALL and LOCPATH.
    Child(std::vector<std::string> args, std::vector<std::string> extraEnvironment = {},
          Output output = kOutputPiped)
    {
        // A failing evaluator must fail the test, not kill it while input is still written.
        std::signal(SIGPIPE, SIG_IGN);
        // Three pipes: in feeds the child's standard input, out and err receive its standard
        // output and standard error. Index 0 is each pipe's read end, index 1 its write end.
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        if (output == kOutputClosed)
            posix_spawn_file_actions_addclose(&actions, 1);
        else
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // After the dup2 actions, the child closes every original pipe end and keeps only 0, 1 and
        // 2. If it kept the write end of its own input open, it would never see end of input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);

        // argv[0] is the binary's path, and the array ends with a null pointer. The pointers refer
        // into args, which lives until posix_spawn returns.
        args.insert(args.begin(), RECHNER_EVAL_PATH);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        // LC_ and LANG variables are dropped so the test runner's locale cannot choose the
        // separator. Tests that need a locale pass it explicitly.
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view entry = *variable;
            if (!entry.starts_with("LC_") && !entry.starts_with("LANG"))
                environment.emplace_back(entry);
        }
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        // posix_spawn returns an error number instead of setting errno, and fills pid_ on success.
        const int error =
            posix_spawn(&pid_, RECHNER_EVAL_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends. If out[1] or err[1] stayed open here, readAll would
        // never reach end of file, because a write end would remain open.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        if (error != 0)
            throw std::runtime_error("cannot start " RECHNER_EVAL_PATH);
    }

    // Closes input first so the child can end on end of input. A child not yet collected (pid_ >
    // 0) is killed and reaped. collect sets pid_ to -1, so a finished child is neither killed nor
    // waited for twice.
    ~Child()
    {
        closeInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // A single write may take only part of the text, so the loop continues from where it stopped
    // and retries after EINTR. With SIGPIPE ignored, a child that has gone makes write return -1
    // and the ASSERT fails the test.
    void write(std::string_view text)
    {
        while (!text.empty()) {
            const ssize_t n = ::write(in_, text.data(), text.size());
            if (n < 0 && errno == EINTR)
                continue;
            ASSERT_GT(n, 0);
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // Repeated calls do nothing: -1 marks input as closed. finish, the writer thread in the
    // streaming test and the destructor all call it.
    void closeInput()
    {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }

    // One line from standard output, or "<timeout>" when none arrives within ten seconds:
    // the evaluator must answer a line without waiting for more input.
    std::string readLine()
    {
        // Reads one byte at a time so nothing past the newline is consumed. Later lines stay in
        // the pipe for the next readLine or for collect.
        std::string line;
        char c;
        for (;;) {
            pollfd ready{out_, POLLIN, 0};
            // poll reports 1 both when data is readable and when the child has closed its end. The
            // read below tells these apart.
            if (poll(&ready, 1, 10'000) != 1)
                return line + "<timeout>";
            if (::read(out_, &c, 1) != 1)
                return line + "<end>";
            if (c == '\n')
                return line;
            line += c;
        }
    }

    // Reads until end of file, retries after EINTR and stops on any other error, keeping what it
    // has read so far.
    static std::string readAll(int fd)
    {
        std::string text;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // exitCode is -1 when the child did not exit normally, for example when a signal ended it.
    struct Finished {
        int exitCode;
        std::string out;
        std::string err;
    };

    // Closes standard input, collects both outputs and waits for the exit code.
    Finished finish()
    {
        // Closing input first lets the child see end of input and finish.
        closeInput();
        return collect();
    }

    // Collects both outputs until the evaluator ends, and its exit code.
    Finished collect()
    {
        // Standard error is drained on a second thread while standard output is read here. Reading
        // one stream to the end first could leave the child blocked on the other full pipe, and
        // neither side would finish.
        std::string err;
        std::thread errReader([&] { err = readAll(err_); });
        std::string out = readAll(out_);
        errReader.join();
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so the destructor neither kills nor waits for it again.
        pid_ = -1;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
};

TEST(Binary, ArgumentModeExitCodesAndStreams)
{
    // The exit codes here are 0 for success, 1 for a calculation error and 2 for a usage error.
    // Output and error texts are checked only by their start.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;  // its start
    } cases[] = {
        {{"--separator", ",", "0,1", "+", "0,2"}, 0, "0,30\n", ""},
        {{"--separator", ".", "-3", "+", "1"}, 0, "-2.00\n", ""},
        {{"--separator", ",", "1", "div", "0"}, 1, "", "Division durch Null.\n"},
        {{"--separator", ",", "1", "+"}, 2, "", "rechner-eval: expected X1 OP X2"},
        {{"--help"}, 0, "usage: rechner-eval", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto finished = Child(c.args).finish();
        EXPECT_EQ(finished.exitCode, c.exitCode);
        EXPECT_TRUE(finished.out.starts_with(c.out)) << finished.out;
        EXPECT_TRUE(finished.err.starts_with(c.err)) << finished.err;
        // starts_with with an empty prefix always holds. These emptiness checks catch unexpected
        // output on a stream that should stay silent.
        EXPECT_EQ(c.out.empty(), finished.out.empty());
        EXPECT_EQ(c.err.empty(), finished.err.empty());
    }
}

TEST(Binary, VersionAndHelpOnStandardOutput)
{
    for (const char* option : {"--version", "-h", "--help"}) {
        SCOPED_TRACE(option);
        const auto finished = Child({option}).finish();
        EXPECT_EQ(finished.exitCode, 0);
        EXPECT_TRUE(finished.out.starts_with(option == std::string_view("--version") ? "rechner-eval "
                                                                                     : "usage: "))
            << finished.out;
        EXPECT_EQ(finished.err, "");
    }
}

// rechner-eval 1 + 2 >&-, and the same with --jsonl: both modes say so alike, exit 3.
TEST(Binary, ClosedStandardOutputIsSaidOnStandardErrorInBothModes)
{
    // The message expected when standard output is closed; the same message and exit code 3 are
    // expected from every mode, help included.
    const std::string expected = "rechner-eval: cannot write to standard output: Bad file descriptor\n";
    auto argumentMode = Child({"--separator", ",", "1", "+", "2"}, {}, Child::kOutputClosed).finish();
    EXPECT_EQ(argumentMode.exitCode, 3);
    EXPECT_EQ(argumentMode.err, expected);

    Child jsonLines({"--separator", ",", "--jsonl"}, {}, Child::kOutputClosed);
    jsonLines.write("{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}\n");
    const auto finished = jsonLines.finish();
    EXPECT_EQ(finished.exitCode, 3);
    EXPECT_EQ(finished.err, expected);

    auto help = Child({"--help"}, {}, Child::kOutputClosed).finish();
    EXPECT_EQ(help.exitCode, 3);
    EXPECT_EQ(help.err, expected);
}

TEST(Binary, WithoutSeparatorOptionTheLocaleDecides)
{
    // Under LC_ALL=C the separator is '.', both for reading "0.5" and for writing the result.
    auto finished = Child({"0.5", "+", "1"}, {"LC_ALL=C"}).finish();
    EXPECT_EQ(finished.exitCode, 0);
    EXPECT_EQ(finished.out, "1.50\n");

    // Only probes whether the locale exists in this process, so it is freed right away. When the
    // locale is missing, the German half is skipped.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    freelocale(german);
    finished = Child({"0,5", "+", "1"}, {"LC_ALL=de_DE.UTF-8"}).finish();
    EXPECT_EQ(finished.exitCode, 0);
    EXPECT_EQ(finished.out, "1,50\n");
}

// Only the separator comes from the locale: under a locale whose character set is not UTF-8,
// operands are still read and reports and answers still written in UTF-8. The locale is
// generated into a folder of the test's own (LOCPATH), so nothing needs to be installed.
TEST(Binary, UnderALatin1LocaleOnlyTheSeparatorComesFromIt)
{
    // mkdtemp replaces the X characters in place, so pattern then holds the name of the created
    // folder.
    char pattern[] = "/tmp/rechner-eval-locale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // localedef compiles the Latin-1 locale into that folder. Its output is discarded, and a
    // nonzero status removes the folder and skips the test.
    const std::string generate =
        "localedef -i de_DE -f ISO-8859-1 " + folder + "/de_DE.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(generate.c_str()) != 0) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "localedef cannot generate de_DE.ISO-8859-1 here";
    }
    // LOCPATH directs the C library to the generated folder instead of the system's locales.
    const std::vector<std::string> latin1 = {"LOCPATH=" + folder, "LC_ALL=de_DE.ISO-8859-1"};
    // Reports and answers are expected as UTF-8 bytes despite the Latin-1 locale, and a UTF-8
    // operand is echoed unchanged. In JSON Lines mode a line's calculation error still ends with
    // exit code 0.
    const struct {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {{"0,5", "+", "1"}, "", 0, "1,50\n", ""},
        {{"1e39", "+", "1"}, "", 1, "", "Gleitkomma\xc3\xbc" "berlauf.\n"},
        {{"\xc3\xa4", "+", "1"}, "", 1, "", "'\xc3\xa4' ist kein g\xc3\xbcltiger Gleitkommawert.\n"},
        {{"--jsonl"}, "{\"op\":\"*\",\"x1\":\"0,5\",\"x2\":\"3\"}\n{\"op\":\"*\",\"x1\":\"1e20\",\"x2\":\"1e20\"}\n", 0,
         "{\"result\":\"1,50\"}\n{\"error\":\"EOverflow\",\"message\":\"Gleitkomma\xc3\xbc" "berlauf\"}\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Child child(c.args, latin1);
        // The input can be empty, and write then does nothing.
        child.write(c.input);
        const auto finished = child.finish();
        EXPECT_EQ(finished.exitCode, c.exitCode);
        EXPECT_EQ(finished.out, c.out);
        EXPECT_EQ(finished.err, c.err);
    }
    std::filesystem::remove_all(folder);
}

TEST(Binary, JsonLinesAnswersEachLineBeforeTheNextArrives)
{
    // Each readLine succeeds only if the child answers while its input is still open. Invalid JSON
    // gives an input error line, and the child goes on. A line sent in two parts is answered once
    // its newline arrives.
    Child child({"--separator", ",", "--jsonl"});
    child.write("{\"op\":\"+\",\"x1\":\"0,1\",\"x2\":\"0,2\"}\n");
    EXPECT_EQ(child.readLine(), "{\"result\":\"0,30\"}");
    child.write("nonsense\n");
    EXPECT_TRUE(child.readLine().starts_with("{\"error\":\"input\",\"message\":\"invalid JSON"));
    child.write("{\"op\":\"mod\",\"x1\":\"1\",");  // half a line first
    child.write("\"x2\":\"0\"}\n");
    EXPECT_EQ(child.readLine(), "{\"error\":\"EDivByZero\",\"message\":\"Division durch Null\"}");
    // Every answer was already consumed by readLine, so the remaining output is empty.
    const auto finished = child.finish();
    EXPECT_EQ(finished.exitCode, 0);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, "");
}

TEST(Binary, JsonLinesStreamsManyLinesInOrderThroughAPipe)
{
    constexpr int kLines = 200'000;
    Child child({"--separator", ".", "--jsonl"});
    // Written from a second thread: the answers must flow while input still arrives, or both
    // pipes fill up and this test never ends.
    std::thread writer([&child] {
        // Lines are collected and written once a batch passes 100000 bytes, then the rest at the
        // end.
        std::string batch;
        for (int i = 0; i < kLines; ++i) {
            batch += "{\"op\":\"+\",\"x1\":\"" + std::to_string(i) + "\",\"x2\":\"0.5\"}\n";
            if (batch.size() > 100'000) {
                child.write(batch);
                batch.clear();
            }
        }
        child.write(batch);
        // Closing input from the writer thread lets the child end, so collect on the main thread
        // can return.
        child.closeInput();
    });
    // collect, not finish: input is closed by the writer thread once everything is written.
    const auto finished = child.collect();
    writer.join();

    EXPECT_EQ(finished.exitCode, 0);
    std::size_t start = 0;
    int mismatches = 0;
    for (int i = 0; i < kLines; ++i) {
        const auto end = finished.out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "only " << i << " answers";
        // i + 0.5 written with '.' and two decimals, for example 7 gives "7.50".
        const std::string expected = "{\"result\":\"" + std::to_string(i) + ".50\"}";
        // Only the first four mismatches are reported, since ++mismatches < 5 holds for counts 1
        // to 4. Every line is still compared.
        if (finished.out.compare(start, end - start, expected) != 0 && ++mismatches < 5)
            ADD_FAILURE() << "line " << i << ": " << finished.out.substr(start, end - start);
        start = end + 1;
    }
    // No text may follow the last expected answer.
    EXPECT_EQ(start, finished.out.size());
}

}  // namespace

namespace {

// With several jobs too, each row is answered as soon as it has arrived, so rechner-eval still
// serves a writer that waits for each answer before it sends the next row.
TEST(Binary, RowsAreAnsweredBeforeTheNextArrivesWithAnyNumberOfJobs)
{
    // --jobs is given as a separate value and as "--jobs=3". A CSV row comes back as the row plus
    // a result field and an error field. A row ending in CRLF keeps its '\r', because readLine
    // splits only at '\n'.
    const struct {
        std::vector<std::string> args;
        std::string row;
        std::string answer;
    } cases[] = {
        {{"--separator", ",", "--jobs", "3", "--jsonl"}, "{\"op\":\"+\",\"x1\":\"0,1\",\"x2\":\"0,2\"}\n",
         "{\"result\":\"0,30\"}"},
        {{"--separator", ",", "--jobs=3", "--csv"}, "0,1;+;0,2\n", "0,1;+;0,2;0,30;"},
        {{"--separator", ",", "--jobs", "2", "--csv"}, "0,1;+;0,2\r\n", "0,1;+;0,2;0,30;\r"},
        {{"--separator", ",", "--jobs", "1", "--csv"}, "0,1;+;0,2\n", "0,1;+;0,2;0,30;"},
        {{"--separator", ",", "--csv"}, "1;/;0\n", "1;/;0;;Gleitkommadivision durch Null."},
    };
    for (const auto& c : cases) {
        std::string command;
        for (const auto& arg : c.args)
            command += arg + " ";
        SCOPED_TRACE(command);
        Child child(c.args);
        // Each answer is read before the next row is written. A child that held rows back would
        // make readLine return "<timeout>".
        for (int i = 0; i < 3; ++i) {
            child.write(c.row);
            EXPECT_EQ(child.readLine(), c.answer);
        }
        const auto finished = child.finish();
        EXPECT_EQ(finished.exitCode, 0);
        EXPECT_EQ(finished.out, "");
        EXPECT_EQ(finished.err, "");
    }
}

// A spreadsheet's export as a German LibreOffice Calc or Excel writes it (";" between fields,
// a byte order mark, CRLF) comes back in the same form, ready to be opened again.
TEST(Binary, ASpreadsheetExportComesBackInItsOwnForm)
{
    // The UTF-8 byte order mark, expected back at the start of the output.
    const std::string bom = "\xEF\xBB\xBF";
    // The header row gains "result" and "error", and a quoted field is echoed with its quotes.
    // Without --delimiter, the first case's rows use ';' and the second's ',', and each answer
    // keeps its own. A failed row leaves the result empty and puts the message last, yet the exit
    // code stays 0.
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string output;
    } cases[] = {
        {{"--separator", ",", "--csv"},
         bom + "x1;op;x2\r\n0,1;+;0,2\r\n7;div;2\r\n1;/;0\r\n\"2,5\";*;4\r\nabc;-;1\r\n",
         bom + "x1;op;x2;result;error\r\n0,1;+;0,2;0,30;\r\n7;div;2;3;\r\n1;/;0;;Gleitkommadivision durch Null.\r\n"
               "\"2,5\";*;4;10,00;\r\nabc;-;1;;'abc' ist kein gültiger Gleitkommawert.\r\n"},
        {{"--separator", ".", "--jobs", "2", "--csv"}, "x1,op,x2\n0.1,+,0.2\n1,mod,0\n",
         "x1,op,x2,result,error\n0.1,+,0.2,0.30,\n1,mod,0,,Division durch Null.\n"},
        {{"--separator", ",", "--delimiter", "\t", "--csv"}, "0,5\t*\t3\n", "0,5\t*\t3\t1,50\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Child child(c.args);
        child.write(c.input);
        const auto finished = child.finish();
        EXPECT_EQ(finished.exitCode, 0);
        EXPECT_EQ(finished.out, c.output);
        EXPECT_EQ(finished.err, "");
    }
}

TEST(Binary, ClosedStandardOutputIsSaidWithSeveralJobs)
{
    // With two jobs, a closed standard output must still give exit code 3 and the same message in
    // both the JSON Lines and CSV modes.
    for (const char* mode : {"--jsonl", "--csv"}) {
        SCOPED_TRACE(mode);
        Child child({"--separator", ",", "--jobs", "2", mode}, {}, Child::kOutputClosed);
        child.write(mode == std::string_view("--csv") ? "1;+;2\n" : "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}\n");
        const auto finished = child.finish();
        EXPECT_EQ(finished.exitCode, 3);
        EXPECT_EQ(finished.err, "rechner-eval: cannot write to standard output: Bad file descriptor\n");
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
// --jobs, run in-process on descriptors: the answers of several jobs are the bytes of one job,
// in input order, whatever the input and however it arrives.
#include "cli/csv.h"
#include "cli/json_lines.h"
#include "cli/row_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define RECHNER_TEST_PIPES 1
#endif

namespace {

using rechner::eval::StreamRun;

constexpr calc::NumberFormat kComma{','};

// A file that holds the input, and one that takes the answers.
class Files {
public:
    explicit Files(std::string_view input) : input_(std::tmpfile()), output_(std::tmpfile())
    {
        if (!input_ || !output_)
            throw std::runtime_error("no temporary file");
        std::fwrite(input.data(), 1, input.size(), input_);
        std::fflush(input_);
        std::rewind(input_);
    }
    ~Files()
    {
        std::fclose(input_);
        std::fclose(output_);
    }
    int in() const { return fileno(input_); }
    int out() const { return fileno(output_); }
    std::string written() const
    {
        std::rewind(output_);
        std::string text;
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output_)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    std::FILE* input_;
    std::FILE* output_;
};

// Rows of every kind, many more than fit into one chunk: results and errors of each operation,
// rows that cannot be read, and for CSV quoted fields with line breaks and both line ends.
std::string manyJsonLines(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    const char* const ops[] = {"+", "-", "*", "/", "div", "mod", "pow"};
    const char* const operands[] = {"1", "0", "-7", "2,5", "1e39", "abc", "0,1", "2147483648", ""};
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (random() % 50 == 0) {
            text += random() % 2 ? "not json\n" : "\r\n";
            continue;
        }
        text += std::string("{\"op\":\"") + ops[random() % 7] + "\",\"x1\":\"" + operands[random() % 9]
                + "\",\"x2\":\"" + operands[random() % 9] + "\"}" + (random() % 3 ? "\n" : "\r\n");
    }
    return text;
}

std::string manyCsvRows(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    const char* const ops[] = {"+", "-", "*", "/", "div", "mod", "\"div\"", "pow"};
    const char* const operands[] = {"1", "0", "-7", "2,5", "\"2,5\"", "1e39", "abc",
                                    "\"a\"\"b\"", "\"1\n2\"", "\"1;5\"", ""};
    std::string text = "\xEF\xBB\xBFx1;op;x2\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        if (random() % 50 == 0) {
            text += random() % 2 ? "1;+\n" : "\"1\"x;+;1\r\n";
            continue;
        }
        text += std::string(operands[random() % 11]) + ";" + ops[random() % 8] + ";"
                + operands[random() % 11] + (random() % 3 ? "\n" : "\r\n");
    }
    return text;
}

std::string oneJobOfJsonLines(std::string_view input)
{
    Files files(input);
    EXPECT_TRUE(rechner::eval::runJsonLines(files.in(), files.out(), kComma));
    return files.written();
}

std::string jobs(const rechner::eval::RowFormat& format, std::string_view input, unsigned count)
{
    Files files(input);
    EXPECT_TRUE(rechner::eval::runRows(files.in(), files.out(), format, count));
    return files.written();
}

struct JobsCase {
    const char* what;
    const rechner::eval::RowFormat& format;
    std::string input;
    std::vector<unsigned> jobCounts = {1, 2, 3, 8};
};

void expectOneJobsBytes(const JobsCase& c, bool jsonLines)
{
    SCOPED_TRACE(c.what);
    const std::string one = jsonLines ? oneJobOfJsonLines(c.input) : answerInMemory(c.format, c.input, c.input.size());
    if (!c.input.empty()) {
        EXPECT_FALSE(one.empty());
    }
    for (unsigned count : c.jobCounts) {
        SCOPED_TRACE(count);
        const std::string answers = jobs(c.format, c.input, count);
        EXPECT_EQ(answers.size(), one.size());
        EXPECT_TRUE(answers == one) << "first difference at byte "
                                    << std::mismatch(answers.begin(), answers.end(), one.begin(), one.end()).first
                                           - answers.begin();
    }
}

TEST(Jobs, AnswersAreTheBytesOfOneJob)
{
    const auto jsonLines = rechner::eval::jsonLinesRows(kComma);
    const auto csv = rechner::eval::csvRows(kComma, ';');
    const std::string lines = manyJsonLines(30'000, 1);
    const std::string rows = manyCsvRows(30'000, 2);
    const JobsCase cases[] = {
        {"JSON Lines", *jsonLines, lines},
        {"JSON Lines, the last line without its end", *jsonLines, lines + "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"}"},
        {"JSON Lines, empty", *jsonLines, ""},
        {"JSON Lines, more than all jobs read ahead, so the reading thread answers too", *jsonLines,
         lines + lines + lines + lines, {2, 3}},
        {"CSV", *csv, rows},
        {"CSV, a quote left open at the end", *csv, rows + "\"1;+;1\n" + rows.substr(3)},
    };
    for (const auto& c : cases)
        expectOneJobsBytes(c, &c.format == jsonLines.get());
}

// Rows beyond the limit of 16 MiB: passed over by the reading thread, answered in their place.
TEST(Jobs, RowsBeyondTheLimitAreAnsweredInTheirPlace)
{
    const std::string overlongLine(rechner::eval::kMaxRowLength + 10, 'x');
    const auto jsonLines = rechner::eval::jsonLinesRows(kComma);
    const auto csv = rechner::eval::csvRows(kComma, ';');
    const std::string lines = manyJsonLines(3'000, 7);
    const std::string rows = manyCsvRows(3'000, 8);
    const JobsCase cases[] = {
        {"JSON Lines", *jsonLines, lines + overlongLine + "\r\n" + lines, {2}},
        {"JSON Lines, at the end", *jsonLines, lines + overlongLine, {2}},
        {"CSV", *csv, rows + overlongLine + "\r\n" + rows.substr(3), {2}},
        {"CSV, a quoted field without end beyond the limit", *csv, rows + "\"" + overlongLine + "\n1;+;1\n", {2}},
    };
    for (const auto& c : cases)
        expectOneJobsBytes(c, &c.format == jsonLines.get());
}

TEST(Jobs, JsonLinesInChunksAnswerAsTheEvaluatorDoes)
{
    const std::string input = manyJsonLines(300, 3) + "{\"op\":\"*\",\"x1\":\"3\",\"x2\":\"2\"}\r";
    rechner::eval::JsonLinesEvaluator evaluator(kComma);
    std::string expected;
    evaluator.feed(input, expected);
    evaluator.finish(expected);
    const auto format = rechner::eval::jsonLinesRows(kComma);
    for (std::size_t piece : {1, 2, 3, 17, 4096}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(answerInMemory(*format, input, piece), expected);
    }
}

// Line feeds are counted eight bytes at a time: every position in a word, runs longer than the
// counter of one lane holds, and bytes that differ from a line feed in one bit or the top bit.
TEST(Jobs, LineFeedsAreCountedInEveryPosition)
{
    const auto slowCount = [](std::string_view text) {
        return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    };
    std::mt19937 random(9);
    const char alphabet[] = {'\n', '\x0b', '\x08', '\x8a', '\x0a' ^ 0x40, '\xff', '\0', 'x'};
    std::vector<std::string> texts = {"", "\n", std::string(7, '\n'), std::string(8, '\n'),
                                      std::string(9, '\n'), std::string(255 * 8, '\n'),
                                      std::string(256 * 8 + 3, '\n'), std::string(5000, '\x8a')};
    for (std::size_t length : {1, 7, 8, 15, 16, 17, 100, 2047, 2048, 2049, 10'000}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % sizeof alphabet];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        // Every start within a word, so that each byte is met in each lane.
        for (std::size_t from = 0; from < std::min<std::size_t>(text.size(), 9); ++from) {
            const std::string_view part = std::string_view(text).substr(from);
            EXPECT_EQ(rechner::eval::countNewlines(part), slowCount(part));
        }
    }
}

#ifdef RECHNER_TEST_PIPES
// Input that trickles in pieces of a few bytes gives many small chunks, which several jobs
// finish out of order; the answers still come in input order.
TEST(Jobs, SmallPiecesThroughAPipeKeepTheirOrder)
{
    const std::string input = manyCsvRows(20'000, 4);
    const auto csv = rechner::eval::csvRows(kComma, ';');
    const std::string expected = answerInMemory(*csv, input, input.size());

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::mt19937 random(5);
        for (std::string_view rest = input; !rest.empty();) {
            const std::size_t n = std::min<std::size_t>(rest.size(), 1 + random() % 300);
            ASSERT_EQ(::write(fds[1], rest.data(), n), static_cast<ssize_t>(n));
            rest.remove_prefix(n);
        }
        close(fds[1]);
    });
    std::FILE* output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(rechner::eval::runRows(fds[0], fileno(output), *csv, 4));
    writer.join();
    close(fds[0]);

    std::rewind(output);
    std::string answers;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
        answers.append(buffer, n);
    std::fclose(output);
    EXPECT_TRUE(answers == expected);
}

TEST(Jobs, AFailedWriteIsSaid)
{
    Files files(manyJsonLines(50'000, 6));
    const auto format = rechner::eval::jsonLinesRows(kComma);
    const StreamRun run = rechner::eval::runRows(files.in(), -1, *format, 2);
    EXPECT_EQ(run.failure, rechner::eval::StreamFailure::Writing);
}
#endif

#ifdef __linux__
// The default counts the processors the program may run on, as taskset or a container's CPU set
// leave them, not every processor online.
TEST(Jobs, TheDefaultFollowsTheProcessorsAllowed)
{
    unsigned onOneProcessor = 0;
    std::thread pinned([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            onOneProcessor = rechner::eval::defaultJobs();
    });
    pinned.join();
    EXPECT_EQ(onOneProcessor, 1u);
    EXPECT_GE(rechner::eval::defaultJobs(), 1u);
    EXPECT_LE(rechner::eval::defaultJobs(), std::max(1u, std::thread::hardware_concurrency()));
}
#endif

}  // namespace

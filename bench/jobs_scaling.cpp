// SPDX-License-Identifier: MIT
// --jobs: cases per second of two jobs against one, in one run, for JSON Lines and CSV.
//
// Each round answers the same file (from the page cache, answers to /dev/null) through the code
// the binary runs: one job as `--jobs 1` runs it, then two jobs, alternating, so that a change in
// the machine's load falls on both alike. Wall-clock time, since two jobs are meant to finish
// sooner, not to take less processor time. Medians of the rounds; the ratio 2 jobs / 1 job
// is the figure (goal at least 1.8 on two idle cores). It means something only where two
// processors are free: scripts/run-benchmarks runs it without pinning it to one core. The
// processor time of all threads, per case, is printed too: what two jobs cost beyond one holds on
// a busy machine as well, and bounds what they can gain on an idle one.
//
//   bench/jobs_scaling [rounds]
#include "bench/evaluator_inputs.h"
#include "cli/csv.h"
#include "cli/json_lines.h"
#include "cli/row_chunks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr calc::NumberFormat kComma{','};
constexpr int kCopies = 5;  // of the mixed input's 100,000 lines

// The same cases as rows of a German spreadsheet's export.
std::string csvFromJsonLines(const std::string& lines)
{
    std::string rows = "x1;op;x2\r\n";
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::size_t end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at);
        at = end + 1;
        // {"op":"…","x1":"…","x2":"…"}
        const auto value = [&](const char* name) {
            const std::size_t start = line.find(std::string("\"") + name + "\":\"") + std::strlen(name) + 4;
            return line.substr(start, line.find('"', start) - start);
        };
        rows += value("x1") + ";" + value("op") + ";" + value("x2") + "\r\n";
    }
    return rows;
}

// A file with the text, read from the start for each run.
int fileWith(const std::string& text)
{
    std::FILE* file = std::tmpfile();
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
        std::perror("jobs_scaling: temporary file");
        std::exit(1);
    }
    return fileno(file);
}

// The processor time of the whole process, every thread's together.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Measured {
    double casesPerSecond;  // wall clock
    double cpuPerCase;      // seconds of processor time, all threads
};

template <typename Run>
Measured measure(int in, std::size_t cases, Run run)
{
    lseek(in, 0, SEEK_SET);
    const int out = open("/dev/null", O_WRONLY);
    const double cpuBefore = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = run(in, out);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = processSeconds() - cpuBefore;
    close(out);
    if (!ok) {
        std::fputs("jobs_scaling: a run failed\n", stderr);
        std::exit(1);
    }
    const auto n = static_cast<double>(cases);
    return Measured{n / took.count(), cpu / n};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string lines;
    for (int i = 0; i < kCopies; ++i)
        lines += bench_inputs::mixedInput();
    const std::size_t cases = static_cast<std::size_t>(kCopies) * bench_inputs::kLines;
    const int jsonFile = fileWith(lines);
    const int csvFile = fileWith(csvFromJsonLines(lines));
    const auto jsonRows = rechner::eval::jsonLinesRows(kComma);
    const auto csvRows = rechner::eval::csvRows(kComma, ';');

    std::vector<Measured> json1, json2, csv1, csv2;
    for (int round = 0; round < rounds; ++round) {
        json1.push_back(measure(jsonFile, cases, [](int in, int out) {
            return static_cast<bool>(rechner::eval::runJsonLines(in, out, kComma));
        }));
        json2.push_back(measure(jsonFile, cases, [&](int in, int out) {
            return static_cast<bool>(rechner::eval::runRows(in, out, *jsonRows, 2));
        }));
        csv1.push_back(measure(csvFile, cases, [&](int in, int out) {
            return static_cast<bool>(rechner::eval::runRows(in, out, *csvRows, 1));
        }));
        csv2.push_back(measure(csvFile, cases, [&](int in, int out) {
            return static_cast<bool>(rechner::eval::runRows(in, out, *csvRows, 2));
        }));
    }

    std::printf("--jobs on %zu mixed cases (half failing), median of %d rounds, wall clock:\n", cases, rounds);
    std::printf("  %-12s %14s %14s %8s\n", "", "1 job", "2 jobs", "ratio");
    const auto rates = [](const std::vector<Measured>& runs) {
        std::vector<double> values;
        for (const Measured& m : runs)
            values.push_back(m.casesPerSecond);
        return median(values);
    };
    const auto cpus = [](const std::vector<Measured>& runs) {
        std::vector<double> values;
        for (const Measured& m : runs)
            values.push_back(m.cpuPerCase);
        return median(values);
    };
    const auto row = [](const char* name, double one, double two) {
        std::printf("  %-12s %10.2f M/s %10.2f M/s %8.2f   goal >= 1.8: %s\n", name, one / 1e6,
                    two / 1e6, two / one, two / one >= 1.8 ? "met" : "NOT met");
    };
    row("JSON Lines", rates(json1), rates(json2));
    row("CSV", rates(csv1), rates(csv2));

    // What the threads cost besides the answers themselves, whatever else runs on the machine:
    // on two idle cores two jobs can reach at most 2 x (one job's time / two jobs' time).
    std::printf("processor time per case, all threads (medians):\n");
    std::printf("  %-12s %14s %14s %8s %20s\n", "", "1 job", "2 jobs", "ratio", "2 idle cores, at most");
    const auto cpuRow = [](const char* name, double one, double two) {
        std::printf("  %-12s %11.0f ns %11.0f ns %8.2f %20.2f\n", name, one * 1e9, two * 1e9, two / one,
                    2 * one / two);
    };
    cpuRow("JSON Lines", cpus(json1), cpus(json2));
    cpuRow("CSV", cpus(csv1), cpus(csv2));
    return 0;
}

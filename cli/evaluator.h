// SPDX-License-Identifier: MIT
// rechner-eval: the calculator's six operations without the window.
//
//   rechner-eval [--separator C] X1 OP X2      one case from the command line
//   rechner-eval [--separator C] [--jobs N] --jsonl                  JSON Lines (cli/json_lines.h)
//   rechner-eval [--separator C] [--jobs N] [--delimiter C] --csv    CSV rows (cli/csv.h)
//   rechner-eval -h | --help | --version       the usage or the version on standard output
//
// Everything main() does lives here, so that tests can run it in-process.
#pragma once

#include "cli/exit_code.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace rechner::eval {

// Runs the evaluator on the arguments after the program name. Argument mode and usage texts go
// to out and err; JSON Lines and CSV read inFd and write outFd. The decimal separator is the one
// of --separator, else the locale's. Returns the exit code.
int run(std::span<const std::string_view> args, std::ostream& out, std::ostream& err, int inFd,
        int outFd);

}  // namespace rechner::eval

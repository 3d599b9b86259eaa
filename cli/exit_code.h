// SPDX-License-Identifier: MIT
// rechner-eval's exit codes: what running it gives (evaluator.h), and what an answer in
// argument mode gives (answer.h).
#pragma once

namespace rechner::eval {

enum ExitCode : int {
    kExitOk = 0,
    kExitCalculationError = 1,  // argument mode: the operation raised an error
    kExitUsage = 2,
    kExitIoError = 3,           // reading standard input or writing the answers failed
};

}  // namespace rechner::eval

// SPDX-License-Identifier: MIT
// The evaluator's spelling of the six operations, on the command line and in JSON Lines.
#pragma once

#include "calc/operations.h"

#include <optional>
#include <string_view>

namespace rechner::eval {

// "+", "-", "*", "/", "div", "mod"; exactly these, case and all.
std::optional<calc::Operation> operationFromSymbol(std::string_view symbol) noexcept;

}  // namespace rechner::eval

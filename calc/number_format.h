// SPDX-License-Identifier: MIT
// How numbers look as text: the one setting that reading an operand and both result writers
// share, so input and output always use the same mark. Each program owns its setting and
// passes it down with every call; nothing in the core keeps one.
#pragma once

namespace calc {

struct NumberFormat {
    char decimalSeparator = '.';
};

}  // namespace calc

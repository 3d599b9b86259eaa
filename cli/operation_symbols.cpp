// SPDX-License-Identifier: MIT
#include "cli/operation_symbols.h"

namespace rechner::eval {

// Looked up by length and letters rather than through a table of strings: this runs once for
// every line of a batch.
std::optional<calc::Operation> operationFromSymbol(std::string_view symbol) noexcept
{
    using calc::Operation;
    if (symbol.size() == 1) {
        switch (symbol[0]) {
        case '+': return Operation::Sum;
        case '-': return Operation::Difference;
        case '*': return Operation::Product;
        case '/': return Operation::RealQuotient;
        }
    } else if (symbol == "div") {
        return Operation::IntQuotient;
    } else if (symbol == "mod") {
        return Operation::IntRemainder;
    }
    return std::nullopt;
}

}  // namespace rechner::eval

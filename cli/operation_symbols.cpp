#include "cli/operation_symbols.h"

namespace rechner::eval {

namespace {

struct Symbol {
    std::string_view text;
    calc::Operation operation;
};

constexpr Symbol kSymbols[] = {
    {"+", calc::Operation::Sum},
    {"-", calc::Operation::Difference},
    {"*", calc::Operation::Product},
    {"/", calc::Operation::RealQuotient},
    {"div", calc::Operation::IntQuotient},
    {"mod", calc::Operation::IntRemainder},
};

}  // namespace

std::optional<calc::Operation> operationFromSymbol(std::string_view symbol) noexcept
{
    for (const Symbol& known : kSymbols)
        if (known.text == symbol)
            return known.operation;
    return std::nullopt;
}

}  // namespace rechner::eval

// SPDX-License-Identifier: MIT
// A whole operation. Input: one byte for the separator ("." gives ".", anything else ","), then
// the operation's symbol, a line break, x1, a line break, x2 (the rest, line breaks and all).
// A missing line break leaves the later parts empty.
//
// The operation must give exactly what a small model built on the reader predicts: the first
// failing step decides the error (class and message, the conversion error quoting the text
// that failed), and a result is the text of the model's value in the writer's shape, never
// "INF", "-INF" or "NAN". An integer quotient's text reads back to the same integer, a
// remainder's to the remainder rounded to single precision.
#include "fuzz/fuzz_checks.h"

#include "calc/operations.h"
#include "calc/write/write_pattern.h"
#include "cli/operation_symbols.h"

#include <cstdint>
#include <variant>

namespace {

struct Failure {
    std::string className;
    std::string message;
};

using Outcome = std::variant<std::string, Failure>;  // result text or error

Failure convertError(std::string_view text)
{
    return {"EConvertError", fuzz::conversionMessage(text)};
}
const Failure kOverflow{"EOverflow", "Gleitkommaüberlauf"};
const Failure kZeroDivide{"EZeroDivide", "Gleitkommadivision durch Null"};
const Failure kInvalidOp{"EInvalidOp", "Ungültige Gleitkommaoperation"};
const Failure kDivByZero{"EDivByZero", "Division durch Null"};
const Failure kIntOverflow{"EIntOverflow", "Integerüberlauf"};

// The value a real operand has, or the error reading and rounding it gives.
std::variant<float, Failure> singleOperand(std::string_view text, calc::NumberFormat format)
{
    const std::optional<long double> value = fuzz::tryRead(text, format);
    if (!value)
        return convertError(text);
    if (std::fabs(*value) >= 0x1p128L - 0x1p103L)
        return kOverflow;
    return static_cast<float>(*value);
}

std::variant<std::int32_t, Failure> integerOperand(std::string_view text, calc::NumberFormat format)
{
    const std::optional<long double> value = fuzz::tryRead(text, format);
    if (!value)
        return convertError(text);
    const long double truncated = std::trunc(*value);
    const std::int64_t wide = truncated > -0x1p63L && truncated < 0x1p63L
                                  ? static_cast<std::int64_t>(truncated)
                                  : INT64_MIN;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

// What the model predicts: a failure, or the exact value the result text stands for.
std::variant<long double, Failure> predict(calc::Operation op, std::string_view x1,
                                           std::string_view x2, calc::NumberFormat format)
{
    using calc::Operation;
    if (op == Operation::IntQuotient || op == Operation::IntRemainder) {
        const auto a = integerOperand(x1, format);
        if (const auto* f = std::get_if<Failure>(&a))
            return *f;
        const auto b = integerOperand(x2, format);
        if (const auto* f = std::get_if<Failure>(&b))
            return *f;
        const std::int32_t ia = std::get<std::int32_t>(a);
        const std::int32_t ib = std::get<std::int32_t>(b);
        if (ib == 0)
            return kDivByZero;
        if (ia == INT32_MIN && ib == -1)
            return kIntOverflow;
        if (op == Operation::IntQuotient)
            return static_cast<long double>(ia / ib);
        return static_cast<long double>(static_cast<float>(ia % ib));
    }
    const auto a = singleOperand(x1, format);
    if (const auto* f = std::get_if<Failure>(&a))
        return *f;
    const auto b = singleOperand(x2, format);
    if (const auto* f = std::get_if<Failure>(&b))
        return *f;
    const float fa = std::get<float>(a);
    const float fb = std::get<float>(b);
    float r = 0;
    switch (op) {
    case Operation::Sum: r = fa + fb; break;
    case Operation::Difference: r = fa - fb; break;
    case Operation::Product: r = fa * fb; break;
    default:
        if (fb == 0.0f)
            return fa == 0.0f ? kInvalidOp : kZeroDivide;
        r = fa / fb;
        break;
    }
    if (std::isinf(r))
        return kOverflow;
    return static_cast<long double>(r);
}

Outcome run(calc::Operation op, std::string_view x1, std::string_view x2, calc::NumberFormat format)
{
    const calc::Outcome outcome = calc::calculate(op, x1, x2, format);
    fuzz::checkFloatingPointEnvironment(x1);
    if (outcome.ok())
        return std::string(outcome.text());
    return Failure{std::string(outcome.className()), outcome.message()};
}

void checkResult(calc::Operation op, const std::string& text, long double expected,
                 calc::NumberFormat format)
{
    const char separator = format.decimalSeparator;
    fuzz::check(!fuzz::isNonFiniteText(text), "result is INF, -INF or NAN", text);
    const std::optional<long double> back = fuzz::tryRead(text, format);
    fuzz::check(back.has_value(), "result text does not read back", text);
    if (op == calc::Operation::IntQuotient || op == calc::Operation::IntRemainder) {
        // Integers up to 2^31: plain digits, no separator, no exponent, exact.
        fuzz::check(fuzz::isGeneralForm(text, separator), "integer result is not in general form",
                    text);
        fuzz::check(text.find_first_not_of("-0123456789") == text.npos,
                    "integer result is not a plain integer", text);
        fuzz::check(*back == expected, "integer result reads back to another number", text);
        return;
    }
    fuzz::check(fuzz::isPatternForm(text, separator), "real result is not in pattern \"0.00\"", text);
    fuzz::check(calc::writePattern(oracle::fromLongDouble(expected), format) == text,
                "real result is not the model's value", text);
    const long double magnitude = std::fabs(expected);
    const long double tolerance = magnitude < 1e18L ? 0.0050001L : magnitude * 1e-14L;
    fuzz::check(std::fabs(*back - expected) <= tolerance, "real result reads back too far off", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = data[0] == '.' ? '.' : ',';
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto takeLine = [&rest]() {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
        return line;
    };
    const std::string_view symbol = takeLine();
    const std::string_view x1 = takeLine();
    const std::string_view x2 = rest;

    const std::optional<calc::Operation> op = rechner::eval::operationFromSymbol(symbol);
    if (!op) {
        for (const std::string_view known : {"+", "-", "*", "/", "div", "mod"})
            fuzz::check(symbol != known, "a known symbol is not recognised", symbol);
        return 0;
    }

    const calc::NumberFormat format{separator};
    const auto expected = predict(*op, x1, x2, format);
    const Outcome outcome = run(*op, x1, x2, format);

    if (const auto* failure = std::get_if<Failure>(&expected)) {
        const auto* got = std::get_if<Failure>(&outcome);
        if (!got)
            fuzz::fail("a result where an error was due", std::get<std::string>(outcome),
                       failure->className);
        fuzz::check(got->className == failure->className, "wrong error class", got->className,
                    failure->className);
        fuzz::check(got->message == failure->message, "wrong error message", got->message,
                    failure->message);
        return 0;
    }
    if (const auto* got = std::get_if<Failure>(&outcome))
        fuzz::fail("an error where a result was due", got->className, got->message);
    checkResult(*op, std::get<std::string>(outcome), std::get<long double>(expected), format);
    return 0;
}

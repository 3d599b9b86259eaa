// SPDX-License-Identifier: MIT
// The two ways of the evaluator's JSON Lines reader on the same bytes: JsonCaseReader::read(),
// which takes a line of the usual shape in one pass, and readEveryToken(), which reads every line
// token by token. The input is one line, any bytes (line breaks included, as a line that reached
// the reader with them would hold them).
//
// Checked: the same verdict; for a case, the same three strings; otherwise the same problem,
// byte for byte. A reader used for a second line after a first gives the same answers as a fresh
// one (nothing left over from the line before).
#include "fuzz/fuzz_checks.h"

#include "cli/json_case_reader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct Verdict {
    bool isCase;
    std::string op, x1, x2, problem;
    friend bool operator==(const Verdict&, const Verdict&) = default;
};

Verdict verdictOf(rechner::eval::JsonCaseReader& reader, bool onePass, std::string_view line)
{
    const bool isCase = onePass ? reader.read(line) : reader.readEveryToken(line);
    if (isCase)
        return {true, std::string(reader.op()), std::string(reader.x1()), std::string(reader.x2()), {}};
    return {false, {}, {}, {}, reader.problem()};
}

std::string shown(const Verdict& verdict)
{
    if (!verdict.isCase)
        return "no case: " + verdict.problem;
    return "case: op=" + verdict.op + " x1=" + verdict.x1 + " x2=" + verdict.x2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    // Readers that have read a line of every kind before, so that what one line leaves behind
    // would show in the next.
    static rechner::eval::JsonCaseReader usedOnePass, usedWholeWay;
    rechner::eval::JsonCaseReader freshOnePass, freshWholeWay;

    const Verdict onePass = verdictOf(freshOnePass, true, line);
    const Verdict wholeWay = verdictOf(freshWholeWay, false, line);
    if (!(onePass == wholeWay))
        fuzz::fail("the one pass and the whole way differ", shown(onePass), shown(wholeWay));
    fuzz::check(verdictOf(usedOnePass, true, line) == onePass,
                "a used reader's one pass differs from a fresh one's", line);
    fuzz::check(verdictOf(usedWholeWay, false, line) == wholeWay,
                "a used reader's whole way differs from a fresh one's", line);
    return 0;
}

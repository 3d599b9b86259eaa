// SPDX-License-Identifier: MIT
// The evaluator's JSON Lines mode: one case per input line, {"op": "+", "x1": "…", "x2": "…"},
// and exactly one output line per input line, in the same order:
//   {"result":"<result text>"}
//   {"error":"<error class>","message":"<its message, as calc words it>"}
//   {"error":"input","message":"<what is wrong with the line>"}
// A bad line never stops the run. Memory stays bounded however long the input is: lines are
// handled one at a time and every buffer is reused.
#pragma once

#include "calc/number_format.h"
#include "cli/answer.h"
#include "cli/json_case_reader.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rechner::eval {

// Lines longer than this are answered with an input error and skipped, so that an input without
// line breaks cannot make the evaluator take memory without bound. Far above any operand text a
// person or a script writes, including mantissas of thousands of digits.
inline constexpr std::size_t kMaxLineLength = 16u << 20;

class JsonLinesEvaluator {
public:
    explicit JsonLinesEvaluator(calc::NumberFormat format) : evaluator_(format) {}

    // The answer to one input line, given without its line break; a trailing "\r" is ignored.
    // Its views stay valid until the next line.
    Answer answerLine(std::string_view line);

    // Appends the answer line (with its "\n") for one input line.
    void evaluateLine(std::string_view line, std::string& out);

    // Splits arbitrary chunks of input into lines and answers every complete one. A line may be
    // spread over any number of calls.
    void feed(std::string_view chunk, std::string& out);

    // End of input: answers a last line that had no line break.
    void finish(std::string& out);

private:
    CaseEvaluator evaluator_;
    std::string pending_;        // start of a line whose end has not arrived yet
    bool overlong_ = false;      // the current line passed kMaxLineLength and is being skipped
    JsonCaseReader reader_;
    std::string problem_;        // an input error's text, when it is made for the line
};

enum class StreamFailure { None, Reading, Writing };

// How a run over the descriptors ended: true when the input was read to its end and every
// answer written; otherwise which side failed, and errno's value then.
struct StreamRun {
    StreamFailure failure = StreamFailure::None;
    int error = 0;
    explicit operator bool() const noexcept { return failure == StreamFailure::None; }
};

// Reads JSON Lines from inFd until end of input and writes the answers to outFd. Output is
// buffered but flushed before every read that might wait, so the evaluator also works as a
// co-process that is fed one line at a time.
StreamRun runJsonLines(int inFd, int outFd, calc::NumberFormat format);

}  // namespace rechner::eval

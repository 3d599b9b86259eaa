// SPDX-License-Identifier: MIT
#include "cli/json_lines.h"

#include "cli/file_descriptors.h"
#include "cli/json_text.h"
#include "cli/operation_symbols.h"

#include <cerrno>

namespace rechner::eval {

namespace {

void appendAnswer(std::string& out, const Answer& answer)
{
    // The same string receives both kinds of answer, so results and errors come out in input order
    // in one stream.
    writeAnswer(AnswerForm::JsonLine, answer, out, out);
}

std::string overlongProblem()
{
    return "line longer than " + std::to_string(kMaxLineLength) + " bytes";
}

}  // namespace

Answer JsonLinesEvaluator::answerLine(std::string_view line)
{
    // Only one CR is removed, so "{...}\r\n" reads like "{...}\n" while "\r\r" stays a one-byte
    // line.
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.empty())
        return inputError("empty line");
    if (!reader_.read(line))
        return inputError(reader_.problem());
    const auto operation = operationFromSymbol(reader_.op());
    if (!operation) {
        // problem_ is a member, so building this message reuses its storage from line to line. The
        // op is quoted as a JSON string so any bytes in it stay printable.
        problem_ = "unknown operation ";
        appendJsonString(problem_, reader_.op());
        problem_ += " (one of + - * / div mod)";
        return inputError(problem_);
    }
    return evaluator_.evaluate(*operation, reader_.x1(), reader_.x2());
}

void JsonLinesEvaluator::evaluateLine(std::string_view line, std::string& out)
{
    appendAnswer(out, answerLine(line));
}

// Each LF ends a line. A piece with no LF after it is the start of a line that pending_ holds
// until a later chunk ends it.
void JsonLinesEvaluator::feed(std::string_view chunk, std::string& out)
{
    while (!chunk.empty()) {
        const auto newline = chunk.find('\n');
        const std::string_view piece = chunk.substr(0, newline);
        const bool lineEnds = newline != chunk.npos;
        chunk.remove_prefix(lineEnds ? newline + 1 : chunk.size());

        // A CR before the line break is no part of the line, so it does not count; while the
        // break has not arrived, a last CR might still be that one.
        const bool endsWithCr = piece.empty() ? pending_.ends_with('\r') : piece.ends_with('\r');
        // A trailing CR is not counted. For example, with pending_ at kMaxLineLength bytes and a
        // piece of "\r", the line is still accepted. Once a line is over the limit, pending_ is
        // freed, capacity included.
        if (!overlong_ && pending_.size() + piece.size() - (endsWithCr ? 1 : 0) > kMaxLineLength) {
            overlong_ = true;
            pending_.clear();
            pending_.shrink_to_fit();
        }
        // Bytes of an overlong line are discarded up to its LF, and only then does the line get
        // its single error answer.
        if (overlong_) {
            if (lineEnds) {
                appendAnswer(out, inputError(overlongProblem()));
                overlong_ = false;
            }
            continue;
        }

        if (!lineEnds) {
            pending_ += piece;
        } else if (pending_.empty()) {
            // The usual case: the whole line lies in this chunk and is not copied.
            evaluateLine(piece, out);
        } else {
            pending_ += piece;
            evaluateLine(pending_, out);
            pending_.clear();
        }
    }
}

// A last line without LF is still answered, and the reset lets the evaluator start a new stream.
void JsonLinesEvaluator::finish(std::string& out)
{
    if (overlong_) {
        appendAnswer(out, inputError(overlongProblem()));
    } else if (!pending_.empty()) {
        evaluateLine(pending_, out);
    }
    pending_.clear();
    overlong_ = false;
}

StreamRun runJsonLines(int inFd, int outFd, calc::NumberFormat format)
{
    constexpr std::size_t kChunk = 64 * 1024;
    JsonLinesEvaluator evaluator(format);
    std::string out;
    out.reserve(2 * kChunk);
    std::string chunk(kChunk, '\0');
    // errno is captured inside failed() right after the failing call, before later calls can
    // change it.
    const auto failed = [](StreamFailure failure) { return StreamRun{failure, errno}; };

    // Answers to one chunk are written before the next read blocks, so a client alternating writes
    // and reads never deadlocks.
    for (;;) {
        // The next read may wait for a writer that waits for our answers.
        if (!out.empty() && !writeAll(outFd, out))
            return failed(StreamFailure::Writing);
        // clear() keeps the capacity, so later chunks do not reallocate.
        out.clear();
        const long n = readSome(inFd, chunk.data(), chunk.size());
        if (n < 0)
            return failed(StreamFailure::Reading);
        if (n == 0)
            break;
        evaluator.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)), out);
    }
    evaluator.finish(out);
    if (!writeAll(outFd, out))
        return failed(StreamFailure::Writing);
    // A default StreamRun reports success.
    return {};
}

}  // namespace rechner::eval

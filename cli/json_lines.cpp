// SPDX-License-Identifier: MIT
#include "cli/json_lines.h"

#include "calc/errors.h"
#include "calc/operations.h"

#include "cli/file_descriptors.h"
#include "cli/json_text.h"
#include "cli/operation_symbols.h"

#include <cerrno>

namespace rechner::eval {

namespace {

void appendError(std::string& out, std::string_view kind, std::string_view message)
{
    out += "{\"error\":";
    appendJsonString(out, kind);
    out += ",\"message\":";
    appendJsonString(out, message);
    out += "}\n";
}

}  // namespace

void JsonLinesEvaluator::evaluateLine(std::string_view line, std::string& out)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.empty()) {
        appendError(out, "input", "empty line");
        return;
    }

    if (!reader_.read(line)) {
        appendError(out, "input", reader_.problem());
        return;
    }
    const auto operation = operationFromSymbol(reader_.op());
    if (!operation) {
        message_ = "unknown operation ";
        appendJsonString(message_, reader_.op());
        message_ += " (one of + - * / div mod)";
        appendError(out, "input", message_);
        return;
    }

    const calc::Outcome outcome =
        calc::calculate(*operation, reader_.x1(), reader_.x2(), format_);
    if (outcome.ok()) {
        out += "{\"result\":";
        appendJsonString(out, outcome.text());
        out += "}\n";
    } else {
        message_.clear();
        outcome.appendMessage(message_);
        appendError(out, outcome.className(), message_);
    }
}

void JsonLinesEvaluator::feed(std::string_view chunk, std::string& out)
{
    while (!chunk.empty()) {
        const auto newline = chunk.find('\n');
        const std::string_view piece = chunk.substr(0, newline);
        const bool lineEnds = newline != chunk.npos;
        chunk.remove_prefix(lineEnds ? newline + 1 : chunk.size());

        if (!overlong_ && pending_.size() + piece.size() > kMaxLineLength) {
            overlong_ = true;
            pending_.clear();
            pending_.shrink_to_fit();
        }
        if (overlong_) {
            if (lineEnds) {
                appendError(out, "input",
                            "line longer than " + std::to_string(kMaxLineLength) + " bytes");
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

void JsonLinesEvaluator::finish(std::string& out)
{
    if (overlong_) {
        appendError(out, "input", "line longer than " + std::to_string(kMaxLineLength) + " bytes");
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
    const auto failed = [](StreamFailure failure) { return StreamRun{failure, errno}; };

    for (;;) {
        // The next read may wait for a writer that waits for our answers.
        if (!out.empty() && !writeAll(outFd, out))
            return failed(StreamFailure::Writing);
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
    return {};
}

}  // namespace rechner::eval

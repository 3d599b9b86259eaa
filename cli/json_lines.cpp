#include "cli/json_lines.h"

#include "calc/errors.h"
#include "calc/operations.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace rechner::eval {

namespace {

using nlohmann::json;

// Appends s as a JSON string. Texts of printable ASCII without quote or backslash (every
// result text with an ASCII separator) come out of the library unchanged, so they are copied
// directly; anything else goes through the library, which also replaces invalid UTF-8 (a result
// written with a non-ASCII separator byte) instead of failing.
void appendJsonString(std::string& out, std::string_view s)
{
    bool plain = true;
    for (const char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

void appendError(std::string& out, std::string_view kind, std::string_view message)
{
    out += "{\"error\":";
    appendJsonString(out, kind);
    out += ",\"message\":";
    appendJsonString(out, message);
    out += "}\n";
}

// Collects "op", "x1" and "x2" from one line without building a document: the line is parsed
// by the library's event interface, values of other keys and everything nested are skipped.
class CaseReader {
public:
    CaseReader(std::string& op, std::string& x1, std::string& x2) : fields_{&op, &x1, &x2} {}

    // Empty when the line is a usable case, otherwise what is wrong with it.
    std::string problem;

    bool complete() const { return seen_[0] && seen_[1] && seen_[2]; }
    bool isObject() const { return isObject_; }

    bool null() { return scalar("null"); }
    bool boolean(bool) { return scalar("a boolean"); }
    bool number_integer(json::number_integer_t) { return scalar("a number"); }
    bool number_unsigned(json::number_unsigned_t) { return scalar("a number"); }
    bool number_float(json::number_float_t, const json::string_t&) { return scalar("a number"); }
    bool binary(json::binary_t&) { return scalar("binary data"); }

    bool string(json::string_t& value)
    {
        if (depth_ == 1 && current_ >= 0) {
            fields_[current_]->assign(value);
            seen_[current_] = true;
            return true;
        }
        return scalar("a string");
    }

    bool start_object(std::size_t)
    {
        if (depth_ == 0)
            isObject_ = true;
        else if (!wrongType("an object"))
            return false;
        ++depth_;
        return true;
    }

    bool end_object()
    {
        --depth_;
        return true;
    }

    bool start_array(std::size_t)
    {
        if (!wrongType("an array"))
            return false;
        ++depth_;
        return true;
    }

    bool end_array()
    {
        --depth_;
        return true;
    }

    bool key(json::string_t& name)
    {
        if (depth_ == 1) {
            current_ = name == "op" ? 0 : name == "x1" ? 1 : name == "x2" ? 2 : -1;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        // The library's text starts with its own error id in brackets, which says nothing to
        // the user of the evaluator, and counts lines, of which there is always one here.
        std::string_view text = error.what();
        if (const auto end = text.find("] "); text.starts_with("[json.exception") && end != text.npos)
            text.remove_prefix(end + 2);
        constexpr std::string_view kLineOne = "parse error at line 1, ";
        if (text.starts_with(kLineOne))
            text.remove_prefix(kLineOne.size());
        problem = "invalid JSON: ";
        problem += text;
        return false;
    }

private:
    static constexpr const char* kNames[3] = {"op", "x1", "x2"};

    bool scalar(const char* what) { return wrongType(what); }

    // A value where it does not belong: the whole line, or one of our three fields. Values of
    // other keys and anything nested deeper are ignored.
    bool wrongType(const char* what)
    {
        if (depth_ == 0) {
            problem = std::string("not a JSON object but ") + what;
            return false;
        }
        if (depth_ == 1 && current_ >= 0) {
            problem = std::string("\"") + kNames[current_] + "\" is " + what + ", not a string";
            return false;
        }
        return true;
    }

    std::string* fields_[3];
    bool seen_[3] = {false, false, false};
    bool isObject_ = false;
    int depth_ = 0;
    int current_ = -1;  // which of our fields the last key at depth 1 named, -1 for others
};

}  // namespace

void JsonLinesEvaluator::evaluateLine(std::string_view line, std::string& out)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.empty()) {
        appendError(out, "input", "empty line");
        return;
    }

    CaseReader reader(op_, x1_, x2_);
    const bool parsed = json::sax_parse(line.begin(), line.end(), &reader);
    if (!parsed || !reader.problem.empty()) {
        appendError(out, "input", reader.problem.empty() ? "invalid JSON" : reader.problem);
        return;
    }
    if (!reader.complete()) {
        appendError(out, "input", "the object needs the strings \"op\", \"x1\" and \"x2\"");
        return;
    }
    const auto operation = calc::operationFromSymbol(op_);
    if (!operation) {
        std::string message = "unknown operation ";
        appendJsonString(message, op_);
        message += " (one of + - * / div mod)";
        appendError(out, "input", message);
        return;
    }

    const calc::Outcome outcome = calc::calculate(*operation, x1_, x2_, format_);
    if (outcome.ok()) {
        out += "{\"result\":";
        appendJsonString(out, outcome.text());
        out += "}\n";
    } else {
        appendError(out, outcome.className(), outcome.message());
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

namespace {

bool writeAll(int fd, std::string& buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return true;
}

}  // namespace

bool runJsonLines(int inFd, int outFd, calc::NumberFormat format)
{
    constexpr std::size_t kChunk = 64 * 1024;
    JsonLinesEvaluator evaluator(format);
    std::string out;
    out.reserve(2 * kChunk);
    std::string chunk(kChunk, '\0');

    for (;;) {
        // The next read may wait for a writer that waits for our answers.
        if (!out.empty() && !writeAll(outFd, out))
            return false;
        const ssize_t n = ::read(inFd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        evaluator.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)), out);
    }
    evaluator.finish(out);
    return writeAll(outFd, out);
}

}  // namespace rechner::eval

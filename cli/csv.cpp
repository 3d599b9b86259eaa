// SPDX-License-Identifier: MIT
#include "cli/csv.h"

#include "calc/errors.h"
#include "cli/answer.h"
#include "cli/operation_symbols.h"

#include <algorithm>
#include <cstring>

namespace rechner::eval {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where a row stands after each byte. The reading thread splits the input with these steps and
// every job reads its rows with the same rules, so both agree on where a row ends.
enum class Where : std::uint8_t {
    FieldStart,
    Unquoted,       // in a field that did not begin with a quote, where a quote is an ordinary byte
    Quoted,         // in a quoted field, where a line break belongs to the field
    QuoteInQuoted,  // after a quote in a quoted field: its end, or the first of a doubled quote
};

// One byte further; true when the byte ends the row.
inline bool step(Where& where, char c, char delimiter) noexcept
{
    switch (where) {
    case Where::Quoted:
        if (c == '"')
            where = Where::QuoteInQuoted;
        return false;
    case Where::QuoteInQuoted:
        if (c == '"') {
            where = Where::Quoted;
            return false;
        }
        break;
    case Where::FieldStart:
        if (c == '"') {
            where = Where::Quoted;
            return false;
        }
        break;
    case Where::Unquoted:
        break;
    }
    if (c == '\n' || c == delimiter) {
        where = Where::FieldStart;
        return c == '\n';
    }
    // After a closing quote only a delimiter or the row's end may come; what comes instead is
    // read as far as the next one, and the row is refused.
    where = Where::Unquoted;
    return false;
}

// The position of the line break that ends the row beginning at text[0], or npos.
std::size_t rowEnd(std::string_view text, char delimiter) noexcept
{
    const std::size_t newline = text.find('\n');
    // Usually no quote comes before the line break, and the line is the row.
    if (std::memchr(text.data(), '"', newline == text.npos ? text.size() : newline) == nullptr)
        return newline;
    Where where = Where::FieldStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (step(where, text[i], delimiter))
            return i;
    }
    return text.npos;
}

class CsvSplitter final : public RowSplitter {
public:
    explicit CsvSplitter(char delimiter) : delimiter_(delimiter) {}

    Ends split(std::string_view piece) override
    {
        Ends ends;
        std::size_t i = 0;
        if (bomMatched_ < kByteOrderMark.size()) {
            while (i < piece.size() && bomMatched_ < kByteOrderMark.size()
                   && piece[i] == kByteOrderMark[bomMatched_]) {
                ++i;
                ++bomMatched_;
            }
            if (bomMatched_ < kByteOrderMark.size()) {
                if (i == piece.size())
                    return ends;  // the mark may still be completed by the next piece
                // A mark begun and not finished: its bytes were ordinary ones of a first field.
                if (bomMatched_ > 0)
                    where_ = Where::Unquoted;
                bomMatched_ = kByteOrderMark.size();
            }
        }
        const std::string_view rest = piece.substr(i);
        if ((where_ == Where::FieldStart || where_ == Where::Unquoted)
            && std::memchr(rest.data(), '"', rest.size()) == nullptr) {
            // No quote: rows end at every line break.
            const std::size_t first = rest.find('\n');
            if (first != rest.npos) {
                const std::size_t last = rest.rfind('\n');
                ends.first = i + first + 1;
                ends.last = i + last + 1;
                rows_ += countNewlines(rest.substr(first, last + 1 - first));
            }
            if (!rest.empty())
                where_ = rest.back() == '\n' || rest.back() == delimiter_ ? Where::FieldStart
                                                                          : Where::Unquoted;
            return ends;
        }
        for (; i < piece.size(); ++i) {
            if (step(where_, piece[i], delimiter_)) {
                ++rows_;
                if (ends.first == piece.npos)
                    ends.first = i + 1;
                ends.last = i + 1;
            }
        }
        return ends;
    }

    std::uint64_t rowsEnded() const noexcept override { return rows_; }
    bool insideQuotes() const noexcept override { return where_ == Where::Quoted; }

private:
    const char delimiter_;
    Where where_ = Where::FieldStart;
    std::size_t bomMatched_ = 0;
    std::uint64_t rows_ = 0;
};

// The fields of one row, read with the rules of step(); the first three are kept.
struct RowFields {
    std::string_view field[3];
    std::size_t count = 0;
    bool quoteLeftOpen = false;
    bool textAfterQuote = false;
};

class CsvAnswerer final : public ChunkAnswerer {
public:
    CsvAnswerer(calc::NumberFormat format, char delimiter, std::size_t maxRowLength)
        : evaluator_(format), delimiter_(delimiter), maxRowLength_(maxRowLength)
    {
    }

    void answer(const Chunk& chunk, std::string& out) override
    {
        std::uint64_t row = chunk.firstRow;
        if (chunk.kind == Chunk::Kind::Overlong) {
            appendOverlong(row, chunk.text, out);
            return;
        }
        std::string_view text = chunk.text;
        // The mark belongs to the first row: it counts towards its length and comes back with it.
        std::string_view mark;
        if (row == 1 && text.starts_with(kByteOrderMark)) {
            mark = kByteOrderMark;
            text.remove_prefix(kByteOrderMark.size());
        }
        while (!text.empty()) {
            // After a quote that was never closed, each line is a row of its own, so that the
            // rows after the broken one are still answered.
            const std::size_t end = chunk.kind == Chunk::Kind::UnclosedTail ? text.find('\n')
                                                                            : rowEnd(text, delimiter_);
            std::string_view content = text.substr(0, end);
            std::string_view lineEnd = end == text.npos ? std::string_view() : text.substr(end, 1);
            if (content.ends_with('\r')) {
                content.remove_suffix(1);
                lineEnd = end == text.npos ? std::string_view("\r") : std::string_view("\r\n");
            }
            answerRow(mark, content, lineEnd, row++, out);
            mark = {};
            text.remove_prefix(end == text.npos ? text.size() : end + 1);
        }
    }

private:
    void answerRow(std::string_view mark, std::string_view content, std::string_view lineEnd,
                   std::uint64_t row, std::string& out)
    {
        if (mark.size() + content.size() > maxRowLength_) {
            appendOverlong(row, lineEnd, out);
            return;
        }
        out += mark;
        out += content;
        const RowFields fields = read(content);
        problem_.clear();
        if (fields.quoteLeftOpen) {
            rowProblem(row, "Anführungszeichen nicht geschlossen");
        } else if (fields.textAfterQuote) {
            rowProblem(row, "Zeichen nach dem schließenden Anführungszeichen");
        } else if (fields.count != 3) {
            rowProblem(row, std::to_string(fields.count) + (fields.count == 1 ? " Feld" : " Felder")
                                + " statt 3");
        } else if (row == 1 && fields.field[0] == "x1" && fields.field[1] == "op"
                   && fields.field[2] == "x2") {
            out += delimiter_;
            out += "result";
            out += delimiter_;
            out += "error";
            out += lineEnd;
            return;
        }
        if (problem_.empty()) {
            const auto operation = operationFromSymbol(fields.field[1]);
            if (!operation) {
                rowProblem(row, "'");
                problem_ += fields.field[1];
                problem_ += "' ist keine Rechenart (+ - * / div mod)";
            } else {
                const Answer answer = evaluator_.evaluate(*operation, fields.field[0], fields.field[2]);
                out += delimiter_;
                if (answer.kind == Answer::Kind::Result) {
                    appendField(answer.text, out);
                    out += delimiter_;
                } else {
                    out += delimiter_;
                    appendField(calc::reportText(answer.text), out);
                }
                out += lineEnd;
                return;
            }
        }
        out += delimiter_;
        out += delimiter_;
        appendField(problem_, out);
        out += lineEnd;
    }

    void rowProblem(std::uint64_t row, std::string_view what)
    {
        problem_ = "Zeile ";
        problem_ += std::to_string(row);
        problem_ += ": ";
        problem_ += what;
    }

    // The row is not kept, so its fields come back empty.
    void appendOverlong(std::uint64_t row, std::string_view lineEnd, std::string& out)
    {
        rowProblem(row, "länger als " + std::to_string(maxRowLength_) + " Bytes");
        out.append(4, delimiter_);
        appendField(problem_, out);
        out += lineEnd;
    }

    RowFields read(std::string_view content)
    {
        RowFields fields;
        std::size_t i = 0;
        for (;;) {
            std::string_view value;
            if (i < content.size() && content[i] == '"') {
                std::string& decoded = decoded_[fields.count < 3 ? fields.count : 3];
                decoded.clear();
                std::size_t from = i + 1;
                for (;;) {
                    const std::size_t quote = content.find('"', from);
                    if (quote == content.npos) {
                        fields.quoteLeftOpen = true;
                        decoded.append(content.substr(from));
                        i = content.size();
                        break;
                    }
                    decoded.append(content.substr(from, quote - from));
                    if (quote + 1 < content.size() && content[quote + 1] == '"') {
                        decoded += '"';
                        from = quote + 2;
                        continue;
                    }
                    i = quote + 1;
                    break;
                }
                value = decoded;
                if (i < content.size() && content[i] != delimiter_) {
                    fields.textAfterQuote = true;
                    i = std::min(content.find(delimiter_, i), content.size());
                }
            } else {
                const std::size_t end = std::min(content.find(delimiter_, i), content.size());
                value = content.substr(i, end - i);
                i = end;
            }
            if (fields.count < 3)
                fields.field[fields.count] = value;
            ++fields.count;
            if (i >= content.size())
                return fields;
            ++i;  // the delimiter; after the last one comes one more, empty, field
        }
    }

    // A field as RFC 4180 writes it: quoted where it holds the delimiter, a quote or a line
    // break, with each quote doubled.
    void appendField(std::string_view value, std::string& out) const
    {
        const bool quote = value.find_first_of(std::string_view{"\"\r\n", 3}) != value.npos
                           || value.find(delimiter_) != value.npos;
        if (!quote) {
            out += value;
            return;
        }
        out += '"';
        for (;;) {
            const std::size_t at = value.find('"');
            out += value.substr(0, at);
            if (at == value.npos)
                break;
            out += "\"\"";
            value.remove_prefix(at + 1);
        }
        out += '"';
    }

    CaseEvaluator evaluator_;
    const char delimiter_;
    const std::size_t maxRowLength_;
    std::string decoded_[4];
    std::string problem_;
};

class CsvRows final : public RowFormat {
public:
    CsvRows(calc::NumberFormat format, char delimiter, std::size_t maxRowLength)
        : format_(format), delimiter_(delimiter), maxRowLength_(maxRowLength)
    {
    }
    std::unique_ptr<RowSplitter> splitter() const override
    {
        return std::make_unique<CsvSplitter>(delimiter_);
    }
    std::unique_ptr<ChunkAnswerer> answerer() const override
    {
        return std::make_unique<CsvAnswerer>(format_, delimiter_, maxRowLength_);
    }
    std::size_t maxRowLength() const noexcept override { return maxRowLength_; }

private:
    calc::NumberFormat format_;
    char delimiter_;
    std::size_t maxRowLength_;
};

}  // namespace

bool isUsableDelimiter(std::string_view text) noexcept
{
    if (text.size() != 1)
        return false;
    const auto c = static_cast<unsigned char>(text[0]);
    return c == '\t' || (c > 0x20 && c < 0x7f && c != '"');
}

std::unique_ptr<RowFormat> csvRows(calc::NumberFormat format, char delimiter, std::size_t maxRowLength)
{
    return std::make_unique<CsvRows>(format, delimiter, maxRowLength);
}

std::string answerCsv(std::string_view input, calc::NumberFormat format, char delimiter)
{
    return answerInMemory(*csvRows(format, delimiter), input, input.size());
}

}  // namespace rechner::eval
